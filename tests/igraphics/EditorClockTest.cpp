// Timed drawing runs on the clock the context hands out, so a test moves time instead of sleeping.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/igraphics/core/IGraphics.h"
#include "tests/igraphics/FakeClock.h"
#include "tests/igraphics/OpenEditor.h"
#include "tests/igraphics/PixelProbe.h"
#include "tests/igraphics/SilentDelegate.h"

using namespace iplug::igraphics;
using namespace std::chrono_literals;

namespace {

// Lights for 160 ms after a press, as a button's flash does.
class FlashControl : public IControl {
 public:
  static constexpr auto kFlash = 160ms;
  explicit FlashControl(const IRECT& bounds) : IControl(bounds) {}

  void OnMouseDown(float, float, const IMouseMod&) override {
    // The end of the flash is fixed at the press, on the context's clock, so a replaced clock
    // governs it too.
    mLitUntil = GetUI()->Now() + kFlash;
    SetDirty(false);
  }
  // No input arrives when the flash runs out, so the control compares what it last drew with what
  // it should show now. That mismatch alone brings the dark frame.
  bool IsDirty() override { return IControl::IsDirty() || mDrawnLit != Lit(); }
  void Draw(IGraphics& g) override {
    // Remembering the drawn state ends the mismatch IsDirty looks for; otherwise the control would
    // stay dirty.
    mDrawnLit = Lit();
    g.FillRect(mDrawnLit ? IColor(255, 255, 255, 255) : IColor(255, 0, 0, 0), GetRECT());
  }

 private:
  // The comparison is strict: after 159 ms the control is lit, at exactly 160 ms it is dark.
  bool Lit() const { return GetUI()->Now() < mLitUntil; }
  IGraphics::Clock::time_point mLitUntil{};
  bool mDrawnLit = false;
};

TEST(EditorClock, AFakeClockTimesAFlash) {
  igraphics_test::SilentDelegate delegate;
  IGraphics& g = igraphics_test::OpenEditor(delegate, 40, 40);
  igraphics_test::FakeClock clock(g);
  g.AttachControl(new FlashControl(IRECT(0, 0, 40, 40)));
  g.DrawIfDirty();
  const auto lit = [&] {
    g.DrawIfDirty();
    return igraphics_test::PixelAt(CanvasOf(g).GetSurface(), 20, 20).r == 255;
  };

  g.OnMouseDown(20, 20, IMouseMod());
  g.OnMouseUp(20, 20, IMouseMod());
  EXPECT_TRUE(lit());
  clock.Advance(159ms);
  EXPECT_TRUE(lit());
  clock.Advance(1ms);
  EXPECT_FALSE(lit());
  delegate.CloseWindow();
}

}  // namespace
