// The test card that stands in for the editor, on a real headless graphics context: its controls
// follow the plug-in's values, and what a user does with them reaches the plug-in's parameters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/VantrelTestCard.h"
#include "tests/plugin/TestPlug.h"

namespace {

using namespace iplug::igraphics;

// Records the gesture calls that reach the plug-in, in order.
struct GestureRecordingPlug : plugin_test::TestPlug {
  // The call is logged and then passed on, so the parameter still changes as it would without the
  // recording.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override {
    log.emplace_back("begin", paramIdx);
    TestPlug::BeginInformHostOfParamChangeFromUI(paramIdx);
  }
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override {
    log.emplace_back("send", paramIdx);
    TestPlug::SendParameterValueFromUI(paramIdx, normalizedValue);
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override {
    log.emplace_back("end", paramIdx);
    TestPlug::EndInformHostOfParamChangeFromUI(paramIdx);
  }
  using Call = std::pair<std::string, int>;  // (gesture call, parameter)
  std::vector<Call> log;
};

// The one control bound to paramIdx; fails the test when there is none or more than one.
IControl* BoundControl(IGraphics& g, int paramIdx) {
  // The count is checked without ending the test, so the result can be null and callers have to
  // test it. With several matches it is the last one.
  IControl* found = nullptr;
  int count = 0;
  for (int i = 0; i < g.NControls(); ++i) {
    if (g.GetControl(i)->GetParamIdx() == paramIdx) {
      found = g.GetControl(i);
      ++count;
    }
  }
  EXPECT_EQ(count, 1) << "controls bound to parameter " << paramIdx;
  return found;
}

// Press and release at the same point with no drag between them.
void Click(IGraphics& g, float x, float y) {
  g.OnMouseDown(x, y, IMouseMod(true));
  g.OnMouseUp(x, y, IMouseMod());
}

// Opens the window before each test and closes it afterwards. UI() dereferences the graphics
// object without a check, which SetUp allows by failing first: after a fatal failure there, the
// test body does not run.
class VantrelTestCard : public ::testing::Test {
 protected:
  void SetUp() override {
    plug.OpenWindow(nullptr);
    ASSERT_NE(plug.GetUI(), nullptr);
  }
  void TearDown() override { plug.CloseWindow(); }

  IGraphics& UI() { return *plug.GetUI(); }

  GestureRecordingPlug plug;
};

TEST_F(VantrelTestCard, ControlsFollowThePlugInAndADragChangesTheParameterInsideItsGesture) {
  for (int paramIdx : {fe::kCutoff, fe::kPeak, fe::kType, fe::kDrive, fe::kMix, fe::kOutput}) {
    SCOPED_TRACE(plug.GetParam(paramIdx)->GetName());
    IControl* control = BoundControl(UI(), paramIdx);
    ASSERT_NE(control, nullptr);
    // Compared before anything is sent, so the control must have fetched the value when the editor
    // opened.
    EXPECT_EQ(control->GetValue(), plug.GetParam(paramIdx)->GetNormalized()) << "opened with the plug-in's value";
    // The last argument says that 0.25 is normalised. A quarter also leaves the control room to
    // rise in the drag below.
    plug.SendParameterValueFromDelegate(paramIdx, 0.25, true);
    EXPECT_EQ(control->GetValue(), 0.25);

    plug.log.clear();
    const IRECT& r = control->GetRECT();
    UI().OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
    // Moves right and up at once, y growing downwards, so the value rises whether a control
    // follows the horizontal or the vertical direction.
    UI().OnMouseDrag(r.MW() + 30.f, r.MH() - 30.f, IMouseMod(true));
    UI().OnMouseUp(r.MW() + 30.f, r.MH() - 30.f, IMouseMod());

    // The shortest complete gesture is begin, one send and end. Every entry between the first and
    // the last must be a send for the same parameter.
    ASSERT_GE(plug.log.size(), 3u);
    using Call = GestureRecordingPlug::Call;
    EXPECT_EQ(plug.log.front(), Call("begin", paramIdx));
    EXPECT_EQ(plug.log.back(), Call("end", paramIdx));
    for (size_t i = 1; i + 1 < plug.log.size(); ++i) EXPECT_EQ(plug.log[i], Call("send", paramIdx));
    EXPECT_GT(control->GetValue(), 0.25) << "dragged up or right";
    EXPECT_NEAR(plug.GetParam(paramIdx)->GetNormalized(), control->GetValue(), 2e-3);
  }
}

TEST_F(VantrelTestCard, ADoubleClickOnAKnobTypesItsValue) {
  auto* knob = dynamic_cast<CardKnob*>(BoundControl(UI(), fe::kCutoff));
  // Fails both when no control is bound to the parameter and when the bound one is of another
  // class, since the cast gives null in either case.
  ASSERT_NE(knob, nullptr);
  const IRECT value = knob->GetValueRect();
  UI().OnMouseDblClick(value.MW(), value.MH(), IMouseMod(true));
  UI().OnMouseUp(value.MW(), value.MH(), IMouseMod());
  ASSERT_TRUE(UI().IsInTextEntry());
  // The entry opens with the number alone; the unit is not part of the text to edit.
  EXPECT_EQ(UI().GetTextEntryControl()->GetUtf8(), "1200.00");

  // The digits replace the text that was there. Added to it, they would not give the 440 expected
  // below.
  for (const char* digit : {"4", "4", "0"}) UI().OnKeyDown(0, 0, IKeyPress(kVK_NONE, digit));
  UI().OnKeyDown(0, 0, IKeyPress(kVK_RETURN));
  EXPECT_FALSE(UI().IsInTextEntry());
  EXPECT_NEAR(plug.GetParam(fe::kCutoff)->Value(), 440.0, 1e-9);
  EXPECT_EQ(knob->GetValueText(), "440.00 Hz");
}

TEST_F(VantrelTestCard, APointerThatMovesDuringADoubleClickLeavesTheKnobAlone) {
  auto* knob = dynamic_cast<CardKnob*>(BoundControl(UI(), fe::kCutoff));
  ASSERT_NE(knob, nullptr);
  const double before = plug.GetParam(fe::kCutoff)->Value();
  const IRECT value = knob->GetValueRect();
  const float x = value.MW(), y = value.MH();
  // The first half of the double click. Whatever it logs is cleared, because the test is about the
  // second press.
  Click(UI(), x, y);
  plug.log.clear();
  // A hand is rarely still: the second press moves a few points before its release.
  UI().OnMouseDblClick(x, y, IMouseMod(true));
  // Six points up would turn the knob in an ordinary drag, but this press has opened the text
  // entry.
  UI().OnMouseDrag(x + 2.f, y - 6.f, IMouseMod(true));
  UI().OnMouseUp(x + 2.f, y - 6.f, IMouseMod());

  EXPECT_TRUE(plug.log.empty()) << "no parameter change outside a gesture";
  EXPECT_EQ(plug.GetParam(fe::kCutoff)->Value(), before);
  ASSERT_TRUE(UI().IsInTextEntry());
  EXPECT_EQ(UI().GetTextEntryControl()->GetUtf8(), "1200.00") << "the entry shows the value the knob still has";
}

TEST_F(VantrelTestCard, AClickOnTheFlavorFieldListsTheFlavoursAndTheChoiceSetsFlavor) {
  auto* field = dynamic_cast<CardChoiceField*>(BoundControl(UI(), fe::kFlavor));
  ASSERT_NE(field, nullptr);
  plug.GetParam(fe::kFlavor)->Set(fe::kFlavorAcid);  // as a restored state does: set, then pushed
  // Here the last argument is false because the flavour is given as a plain index, not as a
  // normalised value.
  plug.SendParameterValueFromDelegate(fe::kFlavor, fe::kFlavorAcid, false);
  EXPECT_EQ(field->GetChoiceText(), "ACID");

  Click(UI(), field->GetRECT().MW(), field->GetRECT().MH());
  ASSERT_TRUE(UI().IsMenuOpen());
  const IPopupMenu& menu = *UI().GetPopupMenu().GetMenu();
  ASSERT_EQ(menu.NItems(), fe::kNumFlavors);
  for (int i = 0; i < fe::kNumFlavors; ++i) EXPECT_EQ(menu.GetItem(i)->GetText(), fe::kFlavorTexts[i]);
  // The menu opens with the current flavour marked.
  EXPECT_EQ(menu.GetChosenItemIdx(), fe::kFlavorAcid);

  // Copied while the menu is open, because the click that uses it also closes the menu.
  const IRECT scream = UI().GetPopupMenu().GetItemRect(0, fe::kFlavorScream);
  Click(UI(), scream.MW(), scream.MH());
  EXPECT_FALSE(UI().IsMenuOpen());
  EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), fe::kFlavorScream);
  EXPECT_EQ(field->GetChoiceText(), "SCREAM");
}

TEST_F(VantrelTestCard, ARebuildAtIdleReplacesTheCardAndKeepsThePlugInsValues) {
  // The same count afterwards shows that the old controls were removed and not merely added to.
  const int controls = UI().NControls();
  plug.GetParam(fe::kCutoff)->Set(200.0);  // not pushed: the rebuild must read it
  // Only a request; the rebuild itself happens in the next OnIdle.
  plug.mRelayoutRequest = true;
  plug.OnIdle();
  EXPECT_EQ(UI().NControls(), controls);
  // Looked up afresh, since a pointer from before the rebuild would belong to the replaced card.
  IControl* knob = BoundControl(UI(), fe::kCutoff);
  ASSERT_NE(knob, nullptr);
  // The cutoff scale is logarithmic from 20 to 20000, a factor of 1000. 200 is a factor of 10
  // above the bottom, and log 10 / log 1000 = 1/3.
  EXPECT_NEAR(knob->GetValue(), 1.0 / 3, 1e-12);
}

}  // namespace
