// Which control groups the editor shows for every flavour, dual switch, SOURCE, side, perform
// mode and size, where the OUTPUT knob goes, and how the controls take the flavour's theme.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/igraphics/controls/ITextControl.h"
#include "platform/igraphics/controls/IVSliderControl.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/perform/PerformUI.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using namespace iplug::igraphics;
using plugin_test::GesturePlug;
using plugin_test::OpenRealEditor;
using Groups = std::set<std::string>;

// A group missing from this list is never looked at, so a new group has to be added here before
// the cases can notice it.
const char* const kAllGroups[] = {"front",     "simple", "twin",     "scream",       "twinMode", "screamMode",
                                  "gateFront", "back",   "dualBack", "twinBack",     "gateBack", "chaosBack",
                                  "keytrack",  "sense",  "quality",  "chaosQuality", "perform"};

// The groups whose controls all show; a group shown in part is reported as such.
Groups VisibleGroups(IGraphics& g) {
  Groups visible;
  for (const char* group : kAllGroups) {
    // Shown and hidden members are counted apart. A mixed group goes in under a name ending in
    // "(in part)", which matches no expected set, so a half-switched group fails; a group without
    // controls adds nothing.
    int shown = 0, hidden = 0;
    g.ForControlInGroup(group, [&](IControl* control) { ++(control->IsHidden() ? hidden : shown); });
    if (shown > 0 && hidden > 0) visible.insert(std::string(group) + " (in part)");
    if (shown > 0 && hidden == 0) visible.insert(group);
  }
  return visible;
}

// The values are written straight into the SOURCE parameter, so their order must match its
// entries.
enum Source { kFollow = 0, kWave = 1, kPlay = 2 };
enum Side { kFront, kBack };

// One state of the plug-in and what the editor must show for it. Perform mode has an asked and a
// resulting value because opening on the back of the compact editor switches it off.
struct VisibilityCase {
  const char* name;
  int flavor;
  // Doubles, not flags, so that cases can sit on either side of the switching point: a twinDual of
  // 0.4 still shows the simple group, 0.5 shows the twin one. Another flavour's dual switch has no
  // effect, as in the CREAM case with both on.
  double twinDual, screamDual;
  Source source;
  Side side;
  bool performAsked;
  int width, height;
  Groups visible;
  // The cases use three places: 302, 294 for dual TWIN, 302, 152 for GATE and dual SCREAM, and
  // 160, 152 for the rest.
  float outputX, outputY;  // on the design panel
  bool performAfter;
};

void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }

class Visibility : public testing::TestWithParam<VisibilityCase> {};

TEST_P(Visibility, ShowsTheGroupsOfTheFlavourSideAndMode) {
  const VisibilityCase& c = GetParam();
  GesturePlug plug;
  // The state is set before the editor opens, so the first layout has to show it without a later
  // change to trigger a refresh.
  plug.GetParam(fe::kFlavor)->Set(c.flavor);
  plug.GetParam(fe::kTwinDual)->Set(c.twinDual);
  plug.GetParam(fe::kScreamDual)->Set(c.screamDual);
  plug.GetParam(fe::kSource)->Set(c.source);
  plug.SetShowBack(c.side == kBack);
  plug.SetPerformMode(c.performAsked);
  IGraphics& g = OpenRealEditor(plug, c.width, c.height);

  EXPECT_EQ(VisibleGroups(g), c.visible);
  EXPECT_EQ(plug.PerformMode(), c.performAfter);

  // Case positions are on the panel and need its offset: at 500 by 700 that is 20 and 24, so dual
  // TWIN expects OUTPUT at 322, 318. Whole numbers like these are exact in floats, which permits
  // plain equality.
  const EditorGeometry geometry{c.width, c.height};
  const float x = geometry.OffsetX() + c.outputX, y = geometry.OffsetY() + c.outputY;
  const IControl* output = g.GetControlWithTag(kTagOutput);
  EXPECT_EQ(output->GetTargetRECT().L, x);
  EXPECT_EQ(output->GetTargetRECT().T, y);
  EXPECT_EQ(output->GetTargetRECT().R, x + 132);
  EXPECT_EQ(output->GetTargetRECT().B, y + 142);
  EXPECT_EQ(output->GetRECT().T, y - 26) << "the knob's readout space";

  EXPECT_FALSE(g.GetControlWithTag(kTagFlip)->IsHidden()) << "the flip button shows in every mode";
  // The mode takes the front's controls away only where a perform chip exists, that is in the
  // compact editor; when expanded, the surface sits beside the panel and SOURCE stays visible.
  const bool perform = c.performAfter && g.GetControlWithTag(kTagPerform);
  EXPECT_EQ(g.GetControlWithTag(kTagSource)->IsHidden(), perform);
  // A dynamic_cast of a null pointer gives null, so the expanded editor, which has no such chip,
  // skips these checks. On the back the chip is hidden.
  if (auto* chip = dynamic_cast<PerfChip*>(g.GetControlWithTag(kTagPerform))) {
    EXPECT_EQ(chip->IsHidden(), c.side == kBack);
    EXPECT_EQ(chip->IsLit(), perform);
  }
}

constexpr int kWide = 869, kCompact = 460, kHeight = 652;
constexpr fe::FlavorId kCream = fe::kFlavorCream, kScream = fe::kFlavorScream, kTwin = fe::kFlavorTwin,
                       kGate = fe::kFlavorGate, kChaos = fe::kFlavorChaos;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Visibility,
    testing::Values(
        // The front of the expanded editor, its surface beside it.
        VisibilityCase{"CREAM", kCream, 0, 0, kFollow, kFront, false, kWide, kHeight,
                       {"front", "simple", "perform"}, 160, 152, false},
        VisibilityCase{"CHIP", fe::kFlavorChip, 0, 0, kFollow, kFront, false, kWide, kHeight,
                       {"front", "simple", "perform"}, 160, 152, false},
        VisibilityCase{"SCREAM", kScream, 0, 0, kFollow, kFront, false, kWide, kHeight,
                       {"front", "simple", "screamMode", "perform"}, 160, 152, false},
        VisibilityCase{"SCREAM_dual", kScream, 0, 1, kFollow, kFront, false, kWide, kHeight,
                       {"front", "scream", "screamMode", "perform"}, 302, 152, false},
        VisibilityCase{"TWIN_dual_0_4", kTwin, 0.4, 0, kFollow, kFront, false, kWide, kHeight,
                       {"front", "simple", "twinMode", "perform"}, 160, 152, false},
        VisibilityCase{"TWIN_dual_0_5", kTwin, 0.5, 0, kFollow, kFront, false, kWide, kHeight,
                       {"front", "twin", "twinMode", "perform"}, 302, 294, false},
        VisibilityCase{"TWIN_dual_on_SCREAM_dual_off_theme", kCream, 1, 1, kFollow, kFront, false, kWide, kHeight,
                       {"front", "simple", "perform"}, 160, 152, false},
        VisibilityCase{"GATE", kGate, 0, 0, kFollow, kFront, false, kWide, kHeight,
                       {"front", "simple", "gateFront", "perform"}, 302, 152, false},
        // The back panel.
        VisibilityCase{"CREAM_back", kCream, 0, 0, kFollow, kBack, false, kWide, kHeight,
                       {"back", "quality", "perform"}, 160, 152, false},
        VisibilityCase{"CREAM_back_PLAY", kCream, 0, 0, kPlay, kBack, false, kWide, kHeight,
                       {"back", "keytrack", "quality", "perform"}, 160, 152, false},
        VisibilityCase{"SCREAM_back", kScream, 0, 0, kFollow, kBack, false, kWide, kHeight,
                       {"back", "quality", "perform"}, 160, 152, false},
        VisibilityCase{"SCREAM_dual_back", kScream, 0, 1, kFollow, kBack, false, kWide, kHeight,
                       {"back", "dualBack", "quality", "perform"}, 302, 152, false},
        VisibilityCase{"TWIN_back", kTwin, 0.4, 0, kFollow, kBack, false, kWide, kHeight,
                       {"back", "quality", "perform"}, 160, 152, false},
        VisibilityCase{"TWIN_dual_back", kTwin, 1, 0, kFollow, kBack, false, kWide, kHeight,
                       {"back", "dualBack", "twinBack", "quality", "perform"}, 302, 294, false},
        VisibilityCase{"GATE_back_FOLLOW", kGate, 0, 0, kFollow, kBack, false, kWide, kHeight,
                       {"back", "gateBack", "sense", "quality", "perform"}, 302, 152, false},
        VisibilityCase{"GATE_back_WAVE", kGate, 0, 0, kWave, kBack, false, kWide, kHeight,
                       {"back", "gateBack", "quality", "perform"}, 302, 152, false},
        VisibilityCase{"GATE_back_PLAY", kGate, 0, 0, kPlay, kBack, false, kWide, kHeight,
                       {"back", "gateBack", "keytrack", "quality", "perform"}, 302, 152, false},
        VisibilityCase{"CHAOS_back", kChaos, 0, 0, kFollow, kBack, false, kWide, kHeight,
                       {"back", "chaosBack", "chaosQuality", "perform"}, 160, 152, false},
        // The compact editor: the surface only in perform mode, which the back leaves.
        VisibilityCase{"compact_CREAM", kCream, 0, 0, kFollow, kFront, false, kCompact, kHeight,
                       {"front", "simple"}, 160, 152, false},
        VisibilityCase{"compact_CREAM_perform", kCream, 0, 0, kFollow, kFront, true, kCompact, kHeight,
                       {"perform"}, 160, 152, true},
        VisibilityCase{"compact_TWIN_dual_perform", kTwin, 1, 0, kFollow, kFront, true, kCompact, kHeight,
                       {"perform"}, 302, 294, true},
        VisibilityCase{"compact_GATE_back_perform", kGate, 0, 0, kFollow, kBack, true, kCompact, kHeight,
                       {"back", "gateBack", "sense", "quality"}, 302, 152, false},
        // A compact editor larger than the panel centres it.
        VisibilityCase{"compact_500x700_TWIN_dual", kTwin, 1, 0, kFollow, kFront, false, 500, 700,
                       {"front", "twin", "twinMode"}, 302, 294, false},
        VisibilityCase{"compact_500x700_CHAOS_back", kChaos, 0, 0, kPlay, kBack, false, 500, 700,
                       {"back", "chaosBack", "keytrack", "chaosQuality"}, 160, 152, false}),
    [](const testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.name); });
// clang-format on

// The state a refresh leaves on every control: hidden flags and both rectangles.
struct ControlState {
  bool hidden;
  float rect[4], target[4];
  // Exact comparison is meant: a refresh that shifted OUTPUT from its current place, instead of
  // setting it from the panel, would move it again and show up here.
  bool operator==(const ControlState& o) const {
    return hidden == o.hidden && std::equal(rect, rect + 4, o.rect) && std::equal(target, target + 4, o.target);
  }
};

// Entries follow the editor's control order, so two snapshots match entry by entry as long as no
// control is added or removed between them. Plain numbers are copied, so a later refresh cannot
// alter an earlier snapshot.
std::vector<ControlState> Snapshot(IGraphics& g) {
  std::vector<ControlState> states;
  g.ForAllControlsFunc([&states](IControl* c) {
    const IRECT& r = c->GetRECT();
    const IRECT& t = c->GetTargetRECT();
    states.push_back({c->IsHidden(), {r.L, r.T, r.R, r.B}, {t.L, t.T, t.R, t.B}});
  });
  return states;
}

TEST(ThemeRefresh, ASecondRefreshChangesNothing) {
  struct Case {
    int flavor, width, height;
    bool back, perform;
  };
  // The cases put the refresh where controls are already moved or hidden: the back of dual TWIN in
  // a centred panel, GATE in compact perform mode, and SCREAM's back when expanded. The twin
  // switch is on throughout but acts for TWIN alone.
  for (const Case& c : {Case{kTwin, 500, 700, true, false}, Case{kGate, kCompact, kHeight, false, true},
                        Case{kScream, kWide, kHeight, true, false}}) {
    SCOPED_TRACE(c.flavor);
    GesturePlug plug;
    plug.GetParam(fe::kFlavor)->Set(c.flavor);
    plug.GetParam(fe::kTwinDual)->Set(1);
    plug.SetShowBack(c.back);
    plug.SetPerformMode(c.perform);
    IGraphics& g = OpenRealEditor(plug, c.width, c.height);
    const std::vector<ControlState> before = Snapshot(g);
    RefreshVantrelTheme(&g, &plug);
    EXPECT_TRUE(Snapshot(g) == before);
    // The mode is part of the state too: GATE, opened on its front in perform mode, has to keep it
    // through the refresh.
    EXPECT_EQ(plug.PerformMode(), c.perform);
  }
}

TEST(ThemeRefresh, ThemeFlavourIsFlavorTruncatedAndClamped) {
  struct Case {
    double flavor;
    int theme;
  };
  // 7.9 gives TWIN just as 7.0 does, since the fraction is cut and not rounded. 10.5 ends at CHIP,
  // and negative values at CREAM. NaN has a case of its own because converting it to an integer is
  // undefined in C++, so it must be caught before a cast.
  for (const Case& c : {Case{7.9, fe::kFlavorTwin}, Case{7.0, fe::kFlavorTwin}, Case{10.0, fe::kFlavorChip},
                        Case{10.5, fe::kFlavorChip}, Case{-1.0, fe::kFlavorCream}, Case{-0.5, fe::kFlavorCream},
                        Case{std::numeric_limits<double>::quiet_NaN(), fe::kFlavorCream}}) {
    EXPECT_EQ(vantrel_ui::ThemeFlavorOf(c.flavor), c.theme) << c.flavor;
  }
}

TEST(ThemeRefresh, TextsAndTheSliderTakeTheFlavoursInk) {
  GesturePlug plug;
  plug.SetShowBack(true);
  IGraphics& g = OpenRealEditor(plug, kWide, kHeight);
  // The change goes through the UI path while the editor is open, so controls laid out under
  // another flavour must end up with the new theme. That call takes a normalized value, hence
  // ToNormalized.
  plug.SendParameterValueFromUI(fe::kFlavor, plug.GetParam(fe::kFlavor)->ToNormalized(fe::kFlavorChip));
  const vantrel_ui::FlavorTheme& chip = vantrel_ui::themes[fe::kFlavorChip];

  const auto texts = plugin_test::ControlsOf<ITextControl>(g);
  // The count is asserted first, as the loop below would pass with no texts at all.
  ASSERT_EQ(texts.size(), 3u);
  for (ITextControl* text : texts) EXPECT_EQ(text->GetText().mFGColor, chip.ink) << text->GetStr();
  const IVStyle& style = plugin_test::ControlsOf<IVSliderControl>(g).at(0)->GetStyle();
  EXPECT_FALSE(style.drawShadows);
  EXPECT_EQ(style.colorSpec.GetColor(kBG), COLOR_TRANSPARENT);
  EXPECT_EQ(style.colorSpec.GetColor(kFG), chip.paper);
  // Ink goes to the pressed, frame and first extra colours, while the foreground above takes the
  // paper colour, so the slider needs both of the theme's colours.
  for (EVColor inked : {kPR, kFR, kX1}) EXPECT_EQ(style.colorSpec.GetColor(inked), chip.ink);
  EXPECT_EQ(style.colorSpec.GetColor(kHL), DEFAULT_STYLE.colorSpec.GetColor(kHL)) << "the highlight is kept";
  EXPECT_EQ(style.labelText.mFGColor, chip.ink);
  EXPECT_EQ(style.valueText.mFGColor, chip.ink);
  EXPECT_EQ(style.valueText.mSize, 14.f);
  EXPECT_EQ(style.valueText.mFont, "Jost-Regular");
}

}  // namespace
