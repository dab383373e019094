// A control that ends its own press (a pad cancelled by a group operation) and lets go of its
// pointers: the press's gesture is ended once, whatever comes after, and the control takes new
// presses while the old finger is still down.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/igraphics/UiFixture.h"

using namespace igraphics_test;

namespace {

constexpr uint64_t kFirstFinger = 7;
constexpr uint64_t kSecondFinger = 8;
constexpr float kX = 50.f, kY = 50.f;

IMouseMod Finger(uint64_t id) { return IMouseMod(true, false, false, false, false, id); }

// Counts its presses; Cancel ends the press as a pad does: the gesture the press opened closed
// by the pad itself, then its pointers released.
class CancellablePad : public IControl {
 public:
  explicit CancellablePad(int paramIdx) : IControl(IRECT(0, 0, 100, 100), paramIdx) {}

  void OnMouseDown(float, float, const IMouseMod&) override {
    ++presses;
    mPressed = true;
  }
  void OnMouseUp(float, float, const IMouseMod&) override { mPressed = false; }
  void OnTouchCancelled(float, float, const IMouseMod&) override { Cancel(); }
  void Draw(IGraphics&) override {}

  void Cancel() {
    if (!mPressed) return;
    mPressed = false;
    GetDelegate()->EndInformHostOfParamChangeFromUI(GetParamIdx());
    GetUI()->ReleaseCapture(*this);
  }

  int presses = 0;

 private:
  bool mPressed = false;
};

class ReleaseCaptureTest : public UiTest {
 protected:
  ReleaseCaptureTest() : pad(static_cast<CancellablePad*>(g.AttachControl(new CancellablePad(kLevel)))) {}

  CancellablePad* pad;
};

TEST_F(ReleaseCaptureTest, ACancelledPressEndsItsGestureOnceWhateverFollows) {
  struct Case {
    const char* what;
    bool cancelledByThePad;  // else by the platform's touch cancel
    std::function<void(IGraphics&)> after;
  };
  const std::vector<Case> cases = {
      {"the finger lifts", true, [](IGraphics& g) { g.OnMouseUp(kX, kY, Finger(kFirstFinger)); }},
      {"the finger drags, then lifts", true,
       [](IGraphics& g) {
         g.OnMouseDrag(kX + 5, kY, Finger(kFirstFinger));
         g.OnMouseUp(kX + 5, kY, Finger(kFirstFinger));
       }},
      {"every control is removed", true, [](IGraphics& g) { g.RemoveAllControls(); }},
      {"the window closes", true, [](IGraphics& g) { g.CloseWindow(); }},
      {"the platform cancels the finger", false, [](IGraphics& g) { g.RemoveAllControls(); }},
  };
  for (const Case& c : cases) {
    RecordingDelegate d;
    IGraphics& graphics = OpenEditor(d);
    auto* p = static_cast<CancellablePad*>(graphics.AttachControl(new CancellablePad(kLevel)));
    graphics.OnMouseDown(kX, kY, Finger(kFirstFinger));
    if (c.cancelledByThePad)
      p->Cancel();
    else
      graphics.OnTouchCancelled(kX, kY, Finger(kFirstFinger));
    c.after(graphics);
    d.CloseWindow();
    EXPECT_EQ(d.begins, 1) << c.what;
    EXPECT_EQ(d.ends, 1) << c.what;
  }
}

TEST_F(ReleaseCaptureTest, ACancelledPadTakesANewFingerWhileTheOldOneIsStillDown) {
  g.OnMouseDown(kX, kY, Finger(kFirstFinger));
  pad->Cancel();
  EXPECT_FALSE(g.IsCaptured(pad));
  g.OnMouseDown(kX, kY, Finger(kSecondFinger));
  EXPECT_EQ(pad->presses, 2);
  EXPECT_EQ(g.GetCapturedControl(kSecondFinger), pad);
  // The old finger's release reaches nothing and ends nothing; the new press's gesture is open.
  g.OnMouseUp(kX, kY, Finger(kFirstFinger));
  EXPECT_EQ(delegate.begins, 2);
  EXPECT_EQ(delegate.ends, 1);
  g.OnMouseUp(kX, kY, Finger(kSecondFinger));
  EXPECT_EQ(delegate.ends, 2);
}

}  // namespace
