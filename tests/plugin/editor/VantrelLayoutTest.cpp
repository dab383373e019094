// The editor's layout on a real headless context: where the controls land at the sizes the
// editor can have, how many there are and how they are tagged, and the view-mode switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

#include "plugin/editor/FlavorPanel.h"
#include "plugin/editor/LitButtons.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/PersonalityIllustration.h"
#include "plugin/editor/PersonalitySelector.h"
#include "plugin/editor/PresetBar.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/perform/PerformUI.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace iplug::igraphics {
// Declared in IRECT's own namespace so that argument-dependent lookup finds it when SameRect
// streams a rectangle into its failure text.
inline std::ostream& operator<<(std::ostream& os, const IRECT& r) {
  return os << "(" << r.L << ", " << r.T << ", " << r.R << ", " << r.B << ")";
}
}  // namespace iplug::igraphics

namespace {

using namespace iplug::igraphics;
using plugin_test::ControlsOf;
using plugin_test::GesturePlug;
using plugin_test::OpenRealEditor;

// Compares the edges one by one with a tolerance of a thousandth of a point, as layout arithmetic
// in floats need not land exactly. A NaN edge fails, because no comparison with NaN is true.
testing::AssertionResult SameRect(const IRECT& actual, const IRECT& expected) {
  constexpr float kTolerance = 1e-3f;
  if (std::fabs(actual.L - expected.L) < kTolerance && std::fabs(actual.T - expected.T) < kTolerance &&
      std::fabs(actual.R - expected.R) < kTolerance && std::fabs(actual.B - expected.B) < kTolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " instead of " << expected;
}

// Null means that no chip bears the label, and the tests use that to check that a chip is absent.
// Hidden chips are found as well.
PerfChip* ChipLabelled(IGraphics& g, const char* label) {
  for (PerfChip* chip : ControlsOf<PerfChip>(g))
    if (std::strcmp(chip->GetLabel(), label) == 0) return chip;
  return nullptr;
}

IControl* KnobFor(IGraphics& g, int param) {
  for (ModularKnob* knob : ControlsOf<ModularKnob>(g))
    if (knob->GetParamIdx() == param) return knob;
  return nullptr;
}

IControl* ButtonsFor(IGraphics& g, int param) {
  for (LitButtons* buttons : ControlsOf<LitButtons>(g))
    if (buttons->GetParamIdx() == param) return buttons;
  return nullptr;
}

// Expected positions for one window size. The surface edges are not simply shifted with the panel:
// at width 500 the panel moves by 20, yet the strike pad starts at 22 where the 460 editor has 16,
// so they are listed separately.
struct GeometryCase {
  int width, height;
  float offX, offY;  // where the design panel lands
  float strikeLeft;  // the performance surface's edges, offsets included
  float strikeRight;
};

// GoogleTest finds this by name and prints a failing case as 460x652 instead of raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class LayoutGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(LayoutGeometry, ControlsLandWhereThePanelAndSurfacePutThem) {
  const GeometryCase& c = GetParam();
  GesturePlug plug;
  IGraphics& g = OpenRealEditor(plug, c.width, c.height);
  const bool wide = c.width > 699;
  // Moves a rectangle from design coordinates to the window: at 520 by 700 the offsets are 30 and
  // 24, so the selector's corner at 294, 108 is expected at 324, 132.
  const auto shifted = [&c](float l, float t, float r, float b) {
    return IRECT(l + c.offX, t + c.offY, r + c.offX, b + c.offY);
  };

  const IRECT whole(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
  EXPECT_TRUE(SameRect(ControlsOf<FlavorPanel>(g).at(0)->GetRECT(), whole));
  EXPECT_TRUE(SameRect(ControlsOf<PersonalityIllustration>(g).at(0)->GetRECT(), whole));

  EXPECT_TRUE(SameRect(ControlsOf<PersonalitySelector>(g).at(0)->GetTargetRECT(), shifted(294, 108, 426, 146)));
  IControl* cutoff = KnobFor(g, fe::kCutoff);
  EXPECT_TRUE(SameRect(cutoff->GetTargetRECT(), shifted(14, 87, 234, 302)));
  EXPECT_FLOAT_EQ(cutoff->GetRECT().T, 61 + c.offY) << "the readout space above the dial";
  EXPECT_TRUE(SameRect(ButtonsFor(g, fe::kTwinDual)->GetRECT(), shifted(228, 577, 327, 628)));
  EXPECT_TRUE(SameRect(ButtonsFor(g, fe::kTwinDual)->GetTargetRECT(), shifted(228, 598, 327, 628)))
      << "the title keeps the top 21 points";
  EXPECT_TRUE(SameRect(g.GetControlWithTag(kTagFlip)->GetTargetRECT(), shifted(350, 598, 432, 628)));
  EXPECT_TRUE(SameRect(ControlsOf<PresetBar>(g).at(0)->GetRECT(), shifted(90, 5, 370, 31)));

  const IRECT strike = ControlsOf<PerfStrikePad>(g).at(0)->GetRECT();
  EXPECT_FLOAT_EQ(strike.L, c.strikeLeft);
  EXPECT_FLOAT_EQ(strike.R, c.strikeRight);
  if (wide) {
    EXPECT_TRUE(SameRect(ChipLabelled(g, "COMPACT")->GetRECT(), shifted(612, 14, 696, 40)));
    EXPECT_TRUE(SameRect(ControlsOf<PerfXYPad>(g).at(0)->GetRECT(), shifted(470, 48, 765, 462)));
    EXPECT_TRUE(SameRect(ControlsOf<PerfHoldButton>(g).at(1)->GetRECT(), shifted(602, 472, 727, 546)));
    EXPECT_EQ(ChipLabelled(g, "EXPAND"), nullptr);
    EXPECT_EQ(g.GetControlWithTag(kTagPerform), nullptr);
  } else {
    // The chip hangs off the strike pad's left edge, which already includes the horizontal offset,
    // so only the vertical one is added. In the 460 editor it spans 158 to 242.
    EXPECT_TRUE(SameRect(ChipLabelled(g, "EXPAND")->GetRECT(),
                         IRECT(c.strikeLeft + 142, 58, c.strikeLeft + 226, 84).GetTranslated(0, c.offY)));
    EXPECT_TRUE(SameRect(g.GetControlWithTag(kTagPerform)->GetRECT(), shifted(374, 5, 458, 31)));
    // Fractional positions are held in floats, whose steps near 550 are about 0.00006, so an exact
    // match with the literal cannot be expected.
    EXPECT_NEAR(strike.T, 549.972839 + c.offY, 1e-4);
    EXPECT_NEAR(ControlsOf<PerfXYPad>(g).at(0)->GetRECT().B, 466.705078 + c.offY, 1e-4);
    EXPECT_EQ(ChipLabelled(g, "COMPACT"), nullptr);
  }
}

// In the compact sizes the panel's offset is half the spare space around 460 by 652: 520 by 700
// leaves 60 and 48, hence 30 and 24. The expanded editor keeps the panel at the left edge, but
// extra height still moves it down.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutGeometry,
                         testing::Values(GeometryCase{460, 652, 0, 0, 16, 342},   // the compact editor
                                         GeometryCase{500, 652, 20, 0, 22, 362},  // wider: centred
                                         GeometryCase{520, 700, 30, 24, 32, 372},
                                         GeometryCase{869, 652, 0, 0, 470, 859},  // the expanded editor
                                         GeometryCase{869, 700, 0, 24, 470, 859}));

// Everything the driver and the themes look controls up by: counts per class and the tags.
TEST(Layout, CountsClassesAndTagsOfBothEditors) {
  // Expected totals per width. The compact editor has one chip more, EXPAND and the one tagged
  // kTagPerform where the expanded editor has COMPACT, and that accounts for 57 controls against
  // 56.
  struct Case {
    int width;
    int controls, chips;
  };
  for (const Case& c : {Case{460, 57, 5}, Case{869, 56, 4}}) {
    SCOPED_TRACE(c.width);
    GesturePlug plug;
    IGraphics& g = OpenRealEditor(plug, c.width, 652);
    EXPECT_EQ(g.NControls(), c.controls);
    EXPECT_NE(dynamic_cast<FlavorPanel*>(g.GetControl(0)), nullptr) << "the panel draws first";
    EXPECT_NE(dynamic_cast<PersonalityIllustration*>(g.GetControl(1)), nullptr);
    EXPECT_NE(dynamic_cast<PresetBar*>(g.GetControl(g.NControls() - 1)), nullptr) << "the bar is hit first";
    EXPECT_EQ(ControlsOf<ModularKnob>(g).size(), 31u);
    EXPECT_EQ(ControlsOf<LitButtons>(g).size(), 7u);
    EXPECT_EQ(ControlsOf<PerfChip>(g).size(), static_cast<size_t>(c.chips));
    EXPECT_EQ(ControlsOf<PerfHoldButton>(g).size(), 3u);

    EXPECT_NE(dynamic_cast<LitButtons*>(g.GetControlWithTag(kTagFlip)), nullptr);
    EXPECT_EQ(g.GetControlWithTag(kTagFlip)->GetParamIdx(), kNoParameter);
    EXPECT_EQ(g.GetControlWithTag(kTagOutput)->GetParamIdx(), fe::kOutput);
    EXPECT_EQ(g.GetControlWithTag(kTagSource)->GetParamIdx(), fe::kSource);
    EXPECT_EQ(g.GetControlWithTag(kTagPerform) != nullptr, c.width == 460);
    // Counts the tagged controls of the whole editor. With flip, output, source and, when compact,
    // perform looked up above, a total of 4 or 3 leaves room for no other.
    int tagged = 0;
    g.ForAllControlsFunc([&tagged](IControl* control) { tagged += control->GetTag() != kNoTag ? 1 : 0; });
    EXPECT_EQ(tagged, c.width == 460 ? 4 : 3) << "no other control carries a tag";
  }
}

TEST(Layout, ControlsStartFromThePlugInsValuesAfterARebuild) {
  GesturePlug plug;
  IGraphics& g = OpenRealEditor(plug, 869, 652);
  // Writing to the parameters directly bypasses the push to the open controls, so the values seen
  // afterwards must come from the rebuild. SOURCE at 2, its last entry, is 1.0 when normalized.
  plug.GetParam(fe::kCutoff)->Set(200.0);
  plug.GetParam(fe::kSource)->Set(2.0);
  MakeVantrelLayout(&g, &plug);
  EXPECT_DOUBLE_EQ(KnobFor(g, fe::kCutoff)->GetValue(), plug.GetParam(fe::kCutoff)->GetNormalized());
  EXPECT_DOUBLE_EQ(g.GetControlWithTag(kTagSource)->GetValue(), 1.0);
}

TEST(ViewModes, CompactThenIdleRebuildsTheCompactEditorWithPerformOff) {
  GesturePlug plug;
  IGraphics& g = OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  plug.SetPerformMode(true);
  plugin_test::ClickCentre(g, *ChipLabelled(g, "COMPACT"));
  EXPECT_EQ(g.Width(), 869) << "the chip only asks; the resize waits for idle";
  EXPECT_EQ(g.NControls(), 56) << "and so does the rebuild";
  plug.OnIdle();
  EXPECT_FALSE(plug.PerformMode());
  EXPECT_FALSE(plug.Expanded());
  EXPECT_EQ(g.Width(), 460);
  EXPECT_EQ(g.Height(), 652);
  EXPECT_EQ(g.NControls(), 57);

  plugin_test::ClickCentre(g, *g.GetControlWithTag(kTagPerform));  // the surface with its EXPAND chip
  plugin_test::ClickCentre(g, *ChipLabelled(g, "EXPAND"));
  plug.OnIdle();
  EXPECT_FALSE(plug.PerformMode());
  EXPECT_EQ(g.Width(), 869);
  EXPECT_EQ(g.NControls(), 56);
}

TEST(ViewModes, BackSideAndPerformModeSurviveARelayout) {
  GesturePlug plug;
  plug.SetExpanded(false);
  IGraphics& g = OpenRealEditor(plug, Vantrel::kCompactWidth, Vantrel::kEditorHeight);
  plugin_test::ClickCentre(g, *g.GetControlWithTag(kTagPerform));
  EXPECT_TRUE(plug.PerformMode());
  // The layout is rebuilt in place, so controls are looked up again by tag or class and no pointer
  // from before it is reused; the side and the mode are kept by the plug-in.
  MakeVantrelLayout(&g, &plug);
  EXPECT_TRUE(plug.PerformMode());
  EXPECT_FALSE(ControlsOf<PerfXYPad>(g).at(0)->IsHidden());

  plugin_test::ClickCentre(g, *g.GetControlWithTag(kTagFlip));
  EXPECT_TRUE(plug.ShowBack());
  MakeVantrelLayout(&g, &plug);
  EXPECT_EQ(g.GetControlWithTag(kTagFlip)->GetValue(), 1.0);
  EXPECT_FALSE(g.GetControlWithTag(kTagOutput)->IsHidden());
}

TEST(ViewModes, ASecondLayoutDiscardsTheFirstCloseHookUnrun) {
  GesturePlug plug;
  plug.SetPerformMode(true);
  IGraphics& g = OpenRealEditor(plug, 869, 652);
  int earlierHookRuns = 0;
  // Set after opening, this hook takes the place of the first layout's own; the next layout has to
  // drop it without calling it.
  plug.SetEditorCloseHook([&earlierHookRuns] { ++earlierHookRuns; });
  MakeVantrelLayout(&g, &plug);
  EXPECT_EQ(earlierHookRuns, 0);
  const IRECT pad = ControlsOf<PerfXYPad>(g).at(0)->GetRECT();
  // The press has no matching release, so the pad is still held when the window closes. The
  // assertion on 1.0 matters: without it, the final 0.0 could mean that the pad was never pressed.
  g.OnMouseDown(pad.MW(), pad.MH(), IMouseMod(true));
  ASSERT_EQ(plug.GetParam(fe::kPerfXY)->Value(), 1.0);
  plug.CloseWindow();
  EXPECT_EQ(earlierHookRuns, 0);
  EXPECT_EQ(plug.GetParam(fe::kPerfXY)->Value(), 0.0) << "closing ran the layout's own hook: the held pad let go";
}

}  // namespace
