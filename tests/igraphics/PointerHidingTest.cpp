// The desktop pointer during a knob's drag: hidden at the press, shown and put back at the
// release, through the window's view; left alone while a UI script drives the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/igraphics/core/PlatformView.h"
#include "tests/igraphics/UiFixture.h"

using namespace igraphics_test;

namespace {

// Records what the editor asks of the desktop pointer.
class PointerView : public PlatformView {
 public:
  bool Shown() const override { return true; }
  bool Minimized() const override { return false; }
  bool HasFocus() const override { return true; }
  bool RenderNow() override { return false; }
  // Each request is appended as text, so a test compares the order and number of calls as well as
  // their kind.
  void HidePointer(bool hidden) override { calls.push_back(hidden ? "hide" : "show"); }
  void MovePointer(float x, float y) override {
    calls.push_back("move " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  }

  std::vector<std::string> calls;
};

class HidingKnob : public ProbeControl {
 public:
  explicit HidingKnob(std::vector<std::string>& log) : ProbeControl(IRECT(0, 0, 100, 100), kLevel, log, "knob") {
    // Opts this control into pointer hiding.
    mHideCursorOnDrag = true;
  }
};

class PointerHidingTest : public UiTest {
 protected:
  PointerHidingTest() {
    g.SetPlatformView(&view);
    g.AttachControl(new HidingKnob(events));
  }
  // The view is a member of this class and is destroyed before the UiTest base, so the editor must
  // let go of its pointer while the view still exists.
  ~PointerHidingTest() override { g.SetPlatformView(nullptr); }

  // Leaves the button held, so each test chooses how the drag ends.
  void Drag() {
    g.OnMouseDown(50, 80, IMouseMod(true));
    g.OnMouseDrag(50, 20, IMouseMod(true));
  }

  PointerView view;
};

TEST_F(PointerHidingTest, AKnobDragHidesThePointerAndPutsItBackWhereItBegan) {
  Drag();
  // One entry after a press and a move: the drag step must not hide the pointer again.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide"}));
  g.OnMouseUp(50, 20, IMouseMod(true));
  // The release is at (50, 20), but the pointer returns to the press at (50, 80). It is shown
  // first and moved second.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide", "show", "move 50,80"}));
}

TEST_F(PointerHidingTest, NeverWhileAScriptDrives) {
  g.SetScriptDriving(true);
  Drag();
  g.OnMouseUp(50, 20, IMouseMod(true));
  EXPECT_TRUE(view.calls.empty());
  EXPECT_FALSE(g.IsCursorHidden());
}

TEST_F(PointerHidingTest, AScriptTakingOverMidDragShowsThePointerAtOnce) {
  Drag();
  g.SetScriptDriving(true);
  // No "move" entry is expected here: a script taking over shows the pointer but does not put it
  // back at the press. Closing the window mid-drag behaves the same way.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide", "show"}));
  EXPECT_FALSE(g.IsCursorHidden());
}

TEST_F(PointerHidingTest, ClosingTheWindowMidDragShowsThePointer) {
  Drag();
  g.CloseWindow();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide", "show"}));
}

}  // namespace
