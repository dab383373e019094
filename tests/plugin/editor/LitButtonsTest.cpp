// The lit buttons, the flip button and the flavour selector: what a press sets and sends, which
// cap lights, and the gestures that reach the plug-in through the real input router.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "platform/igraphics/overlays/PopupMenuOverlay.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/LitButtons.h"
#include "plugin/editor/PersonalitySelector.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/perform/PerformUI.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using namespace iplug::igraphics;
using plugin_test::ControlsOf;
using plugin_test::GesturePlug;
using plugin_test::OpenRealEditor;

// Returns the first buttons bound to param, hidden or not. Throwing when there are none makes the
// test fail there, instead of leaving a reference to nothing.
LitButtons& ButtonsFor(IGraphics& g, int param) {
  for (LitButtons* buttons : ControlsOf<LitButtons>(g))
    if (buttons->GetParamIdx() == param) return *buttons;
  throw std::runtime_error("no buttons for the parameter");
}

// A press with the left button and no modifier keys; releases pass a default IMouseMod, with no
// button down.
const IMouseMod kLeft(true);

class LitButtonsTest : public testing::Test {
 protected:
  // The flavour is set before the editor opens, so the editor starts in it and needs no re-theming
  // afterwards.
  IGraphics& Open(int flavor = fe::kFlavorCream) {
    plug.GetParam(fe::kFlavor)->Set(flavor);
    return OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  }
  double Plain(int param) { return plug.GetParam(param)->Value(); }
  GesturePlug plug;
};

TEST_F(LitButtonsTest, SourcePressPicksTheButtonUnderThePointer) {
  IGraphics& g = Open();
  LitButtons& source = ButtonsFor(g, fe::kSource);
  const IRECT t = source.GetTargetRECT();
  struct Case {
    float x;
    double value;
    int lit;
  };
  // The thirds, and the right edge itself, which would be a fourth button: it counts as the last.
  for (const Case& c : {Case{t.L + 1, 0.0, 0}, Case{t.L + t.W() * 0.5f, 0.5, 1}, Case{t.R - 1, 1.0, 2},
                        Case{t.R, 1.0, 2}, Case{t.L + t.W() / 3 - 0.5f, 0.0, 0}}) {
    SCOPED_TRACE(c.x - t.L);
    source.OnMouseDown(c.x, t.MH(), kLeft);
    source.OnMouseUp(c.x, t.MH(), IMouseMod());
    EXPECT_EQ(source.GetValue(), c.value);
    // SOURCE has three positions with plain values 0, 1 and 2, so the middle button's normalized
    // 0.5 arrives as 1.
    EXPECT_EQ(Plain(fe::kSource), c.value * 2) << "the value reached the plug-in";
    // All three are checked, so a press that lit its own button but left the previous one lit
    // would fail.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(source.IsLit(i), i == c.lit) << i;
  }
}

TEST_F(LitButtonsTest, ProcessingLightsTheNearestButton) {
  IGraphics& g = Open();
  LitButtons& processing = ButtonsFor(g, fe::kProcessing);
  struct Case {
    double value;
    bool medLit, highLit;
  };
  // With two buttons the change comes at the half: 0.49 still lights the first, and 0.5 itself
  // already lights the second.
  for (const Case& c : {Case{0.0, true, false}, Case{0.49, true, false}, Case{0.5, false, true},
                        Case{0.74, false, true}, Case{1.0, false, true}}) {
    processing.SetValue(c.value);
    EXPECT_EQ(processing.IsLit(0), c.medLit) << c.value;
    EXPECT_EQ(processing.IsLit(1), c.highLit) << c.value;
  }
}

TEST_F(LitButtonsTest, StrikeSendsOneWhileHeldAndZeroAtReleaseCancelAndEachClickOfADoubleClick) {
  IGraphics& g = Open(fe::kFlavorGate);
  LitButtons& strike = ButtonsFor(g, fe::kPing);
  const IRECT t = strike.GetTargetRECT();
  // STRIKE is momentary: the press sends 1 and the release sends 0, so each way a press can end
  // must bring the parameter back to 0.
  strike.OnMouseDown(t.MW(), t.MH(), kLeft);
  EXPECT_EQ(Plain(fe::kPing), 1.0);
  EXPECT_TRUE(strike.IsPressed());
  strike.OnMouseUp(t.MW(), t.MH(), IMouseMod());
  EXPECT_EQ(Plain(fe::kPing), 0.0);

  // This press ends in a cancel with no OnMouseUp, so the cancel alone has to send the 0.
  strike.OnMouseDown(t.MW(), t.MH(), kLeft);
  strike.OnTouchCancelled(t.MW(), t.MH(), IMouseMod());
  EXPECT_EQ(Plain(fe::kPing), 0.0) << "a lost touch releases the strike";
  EXPECT_FALSE(strike.IsPressed());

  // A double click arrives in place of a second OnMouseDown and is followed by its own release, so
  // the control has to treat it as a full press.
  strike.OnMouseDblClick(t.MW(), t.MH(), kLeft);
  EXPECT_EQ(Plain(fe::kPing), 1.0) << "the second click strikes again";
  strike.OnMouseUp(t.MW(), t.MH(), IMouseMod());
  EXPECT_EQ(Plain(fe::kPing), 0.0);
}

TEST_F(LitButtonsTest, DualAndLinkToggleOnEveryClickDoubleClicksIncluded) {
  IGraphics& g = Open(fe::kFlavorTwin);
  // The buttons are looked up by parameter and called directly, not through the router, so the
  // test does not depend on which of them the TWIN flavour shows.
  for (int param : {fe::kTwinDual, fe::kScreamDual, fe::kTwinLink}) {
    SCOPED_TRACE(param);
    LitButtons& toggle = ButtonsFor(g, param);
    const IRECT t = toggle.GetTargetRECT();
    const double start = Plain(param);
    toggle.OnMouseDown(t.MW(), t.MH(), kLeft);
    toggle.OnMouseUp(t.MW(), t.MH(), IMouseMod());
    // If the toggle starts at 0, the click makes it 1 and the double click makes it 0 again, with
    // the cap unlit. A double click that was ignored would leave it at 1.
    EXPECT_EQ(Plain(param), 1.0 - start);
    toggle.OnMouseDblClick(t.MW(), t.MH(), kLeft);
    toggle.OnMouseUp(t.MW(), t.MH(), IMouseMod());
    EXPECT_EQ(Plain(param), start);
    EXPECT_EQ(toggle.IsLit(0), start > 0.5);
  }
}

TEST_F(LitButtonsTest, GesturesThroughTheRouter) {
  struct Case {
    const char* name;
    int flavor;
    int tag, param;  // the control by tag, else by parameter
    int begins, sends, ends;
  };
  // SOURCE sends its one value on a click. STRIKE sends two within a single gesture, 1 at the
  // press and 0 at the release. The flip button sends nothing and opens no gesture.
  for (const Case& c :
       {Case{"SOURCE", fe::kFlavorCream, kTagSource, 0, 1, 1, 1}, Case{"flip", fe::kFlavorCream, kTagFlip, 0, 0, 0, 0},
        Case{"STRIKE", fe::kFlavorGate, kNoTag, fe::kPing, 1, 2, 1}}) {
    SCOPED_TRACE(c.name);
    GesturePlug fresh;
    fresh.GetParam(fe::kFlavor)->Set(c.flavor);
    IGraphics& g = OpenRealEditor(fresh, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
    IControl& control = c.tag != kNoTag ? *g.GetControlWithTag(c.tag) : ButtonsFor(g, c.param);
    // Comparing with the log as it stood before the click keeps anything logged while the editor
    // opened out of the counts.
    const QHUIGestureLog before = fresh.GestureLog();
    plugin_test::ClickCentre(g, control);
    EXPECT_EQ(fresh.GestureLog().begins - before.begins, c.begins);
    EXPECT_EQ(fresh.GestureLog().sends - before.sends, c.sends);
    EXPECT_EQ(fresh.GestureLog().ends - before.ends, c.ends);
  }
}

TEST_F(LitButtonsTest, FlipTurnsThePanelWithoutSendingAndLeavesPerformMode) {
  // The plug-in is told it is compact before the editor opens at compact width, so its state and
  // the window agree.
  plug.SetExpanded(false);
  IGraphics& g = OpenRealEditor(plug, Vantrel::kCompactWidth, Vantrel::kEditorHeight);
  plugin_test::ClickCentre(g, *g.GetControlWithTag(kTagPerform));
  ASSERT_TRUE(plug.PerformMode());
  LitButtons& flip = *dynamic_cast<LitButtons*>(g.GetControlWithTag(kTagFlip));
  // Cleared after the PERFORM click, so the check at the end covers the two flips alone.
  plug.log.clear();

  plugin_test::ClickCentre(g, flip);
  EXPECT_TRUE(plug.ShowBack());
  EXPECT_TRUE(flip.IsLit(0)) << "lit, it reads \"front\"";
  EXPECT_FALSE(plug.PerformMode());
  // The back hides PERFORM and shows OUTPUT, so the mode has to end with the flip: its own button
  // can no longer be reached.
  EXPECT_TRUE(g.GetControlWithTag(kTagPerform)->IsHidden());
  EXPECT_FALSE(g.GetControlWithTag(kTagOutput)->IsHidden());

  plugin_test::ClickCentre(g, flip);
  EXPECT_FALSE(plug.ShowBack());
  EXPECT_FALSE(plug.PerformMode()) << "coming back to the front does not restore perform mode";
  EXPECT_FALSE(g.GetControlWithTag(kTagSource)->IsHidden());
  EXPECT_TRUE(plug.log.empty()) << "the flip sends nothing to the plug-in";
}

// The face colour a few points inside a cap's left edge, where no text is drawn.
struct Rgb {
  int r, g, b;
};
// A pixel of the last frame drawn (the editor's surface is opaque where the panel is).
Rgb PixelAt(IGraphics& g, int x, int y) {
  cairo_surface_t* surface = CanvasOf(g).GetSurface();
  cairo_surface_flush(surface);
  // The stride is in bytes, so the row is found through a byte pointer before the pixels are read
  // as 32-bit values.
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff)};
}

// Draws first, so that a value set just before is already in the pixel that is read.
Rgb FaceColourOf(IGraphics& g, const IRECT& cell) {
  g.Draw();
  return PixelAt(g, static_cast<int>(cell.L + 6), static_cast<int>(cell.T + 12));
}

TEST_F(LitButtonsTest, OnlyTheChosenCapIsDrawnLit) {
  IGraphics& g = Open();
  LitButtons& source = ButtonsFor(g, fe::kSource);
  source.SetValue(0.5);
  const IRECT t = source.GetTargetRECT();
  const float w = t.W() / 3;
  for (int i = 0; i < 3; ++i) {
    // Each cap is a third of the control, inset by 2, so the sample falls 8 points right of the
    // third's left edge and 14 below its top.
    const Rgb face = FaceColourOf(g, IRECT(t.L + i * w, t.T, t.L + (i + 1) * w, t.B).GetInset(2));
    const Rgb expected = i == 1 ? Rgb{113, 88, 51} : Rgb{62, 65, 62};
    EXPECT_NEAR(face.r, expected.r, 2) << i;
    EXPECT_NEAR(face.g, expected.g, 2) << i;
    EXPECT_NEAR(face.b, expected.b, 2) << i;
  }
}

TEST_F(LitButtonsTest, SelectorOpensTheFlavourListAndAChoiceSetsFlavor) {
  IGraphics& g = Open();
  PersonalitySelector& selector = *ControlsOf<PersonalitySelector>(g).at(0);
  plugin_test::ClickCentre(g, selector);
  ASSERT_TRUE(g.IsMenuOpen());
  // The list has one item per flavour, which lets the flavour's number serve as the item's index
  // below.
  ASSERT_EQ(g.GetPopupMenu().GetMenu()->NItems(), fe::kNumFlavors);
  const IRECT chip = g.GetPopupMenu().GetItemRect(0, fe::kFlavorChip);
  plugin_test::Click(g, chip.MW(), chip.MH());
  EXPECT_FALSE(g.IsMenuOpen());
  EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), fe::kFlavorChip);

  // The name is written in CHIP's ink: its strokes' cores reach that colour.
  g.Draw();
  const IRECT text = selector.GetTargetRECT();
  const iplug::igraphics::IColor ink = vantrel_ui::themes[fe::kFlavorChip].ink;
  // Starts at the largest possible distance, three channels of 255 each, so any pixel can replace
  // it.
  int nearest = 3 * 255;
  for (int y = static_cast<int>(text.T) + 2; y < static_cast<int>(text.B) - 2; ++y) {
    // The wider insets left and right keep the search on the name, away from the ends of the
    // control.
    for (int x = static_cast<int>(text.L) + 12; x < static_cast<int>(text.R) - 30; ++x) {
      const Rgb p = PixelAt(g, x, y);
      nearest = std::min(nearest, std::abs(p.r - ink.R) + std::abs(p.g - ink.G) + std::abs(p.b - ink.B));
    }
  }
  // Antialiasing blends the strokes with the background, so the best pixel may be off by just
  // under 30 in total, about 10 a channel, rather than match exactly.
  EXPECT_LT(nearest, 30);
}

}  // namespace
