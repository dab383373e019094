// What UI scripts can name in the real editor, and the surfaces they open.
#include <gtest/gtest.h>

#include <algorithm>

#include "FilterEngine/Params.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/uiscript/VantrelUITargets.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using plugin_test::OpenRealEditor;

// Keeps the order of the full list, which lets a test check which of two equal texts comes first.
std::vector<VantrelQHUITarget> TargetsWithText(const std::vector<VantrelQHUITarget>& all, const std::string& text) {
  std::vector<VantrelQHUITarget> found;
  std::copy_if(all.begin(), all.end(), std::back_inserter(found),
               [&text](const VantrelQHUITarget& t) { return t.text == text; });
  return found;
}

// The result points into all, or is null when no target has the id. It is valid only as long as
// that vector: a temporary list serves within one expression, but the pointer must not be kept
// after it.
const VantrelQHUITarget* TargetWithId(const std::vector<VantrelQHUITarget>& all, const std::string& id) {
  const auto found = std::find_if(all.begin(), all.end(), [&id](const VantrelQHUITarget& t) { return t.id == id; });
  return found == all.end() ? nullptr : &*found;
}

// One entry per target, repeats included, so a parameter shown by two knobs gives two texts.
std::vector<std::string> TextsOfParam(const std::vector<VantrelQHUITarget>& all, int param) {
  std::vector<std::string> texts;
  for (const VantrelQHUITarget& t : all)
    if (t.param == param) texts.push_back(t.text);
  return texts;
}

TEST(VantrelQHUITargets, KnobTextsFollowTheFlavourAndSource) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kCompactWidth, Vantrel::kEditorHeight);
  // Comparing with a list of one also proves that a single target stands for the cutoff at this
  // width.
  EXPECT_EQ(TextsOfParam(VantrelQHUITargets(&g, &plug), fe::kCutoff), std::vector<std::string>{"cutoff"});
  plug.GetParam(fe::kFlavor)->Set(fe::kFlavorGate);
  // The targets are built anew for each question, since a list taken earlier keeps the texts it
  // was made with.
  EXPECT_EQ(TextsOfParam(VantrelQHUITargets(&g, &plug), fe::kCutoff), std::vector<std::string>{"brightness"});

  // Every SPEED knob (front and back) reads the same.
  const char* speedTexts[] = {"release", "rate", "decay"};
  // Source 0 reads "release", 1 "rate" and 2 "decay".
  for (int source = 0; source < 3; ++source) {
    plug.GetParam(fe::kSource)->Set(source);
    const std::vector<std::string> texts = TextsOfParam(VantrelQHUITargets(&g, &plug), fe::kSpeed);
    // Without this the loop below would pass on an empty list and check nothing.
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) EXPECT_EQ(text, speedTexts[source]);
  }
}

TEST(VantrelQHUITargets, TheSourceRowIsOneTargetAndThenOnePerThird) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  const std::vector<VantrelQHUITarget> all = VantrelQHUITargets(&g, &plug);
  // The filter keeps list order, so entry 0 is the whole row and entries 1 to 3 are its thirds
  // from left to right.
  std::vector<VantrelQHUITarget> source;
  std::copy_if(all.begin(), all.end(), std::back_inserter(source),
               [](const VantrelQHUITarget& t) { return t.param == fe::kSource; });
  ASSERT_EQ(source.size(), 4u);
  const iplug::igraphics::IRECT row = source[0].rect;
  EXPECT_EQ(source[0].text, "source");
  EXPECT_EQ(source[0].id, "tl-source");
  const char* labels[] = {"FOLLOW", "WAVE", "PLAY"};
  for (int i = 0; i < 3; ++i) {
    const VantrelQHUITarget& button = source[static_cast<size_t>(i) + 1];
    EXPECT_EQ(button.text, labels[i]);
    // The thirds have no id of their own; a script names them by their label, or the whole row by
    // "tl-source".
    EXPECT_EQ(button.id, "");
    // For i = 1 the third runs from a third to two thirds of the row's width. The tolerance allows
    // for rounding in float division.
    EXPECT_NEAR(button.rect.L, row.L + i * row.W() / 3, 1e-3);
    EXPECT_NEAR(button.rect.R, row.L + (i + 1) * row.W() / 3, 1e-3);
    EXPECT_EQ(button.rect.T, row.T);
    // The thirds are parts of one control, not controls of their own.
    EXPECT_EQ(button.control, source[0].control);
  }
}

TEST(VantrelQHUITargets, NamedControlsCarryTheirIdsAndParameters) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  const std::vector<VantrelQHUITarget> all = VantrelQHUITargets(&g, &plug);

  // Both LATCH chips, the XY pad's first.
  const std::vector<VantrelQHUITarget> latches = TargetsWithText(all, "LATCH");
  // Asserted because the two lines below index into the result.
  ASSERT_EQ(latches.size(), 2u);
  EXPECT_EQ(latches[0].id, "tl-xy-latch");
  EXPECT_EQ(latches[1].id, "tl-wah-latch");

  // The preset bar: three slices with no text, so only ids reach them.
  const char* presetIds[] = {"tl-preset-prev", "tl-preset-name", "tl-preset-next"};
  for (const char* id : presetIds) {
    const VantrelQHUITarget* t = TargetWithId(all, id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->text, "");
    // A param of -1 means the target stands for no parameter.
    EXPECT_EQ(t->param, -1);
  }
  EXPECT_EQ(TargetWithId(all, "tl-preset-prev")->rect.W(), 30.f);

  struct Expected {
    const char* id;
    const char* text;
    int param;
  };
  // Two targets read STRIKE, and only the one with id "tl-strike" carries a parameter, so the text
  // alone does not tell them apart. The list also holds controls that are not on show: "tl-output"
  // and "tl-trigger-sense" are here although the back panel is closed. Whoever uses a target has
  // to check whether it is visible.
  const Expected expected[] = {{"tl-flavor", "CREAM", fe::kFlavor},
                               {"tl-flip", "back", -1},
                               {"tl-output", "output", fe::kOutput},
                               {"tl-xy", "XY SWEEP", -1},
                               {"tl-wah", "WAH", -1},
                               {"tl-strike-pad", "STRIKE", -1},
                               {"tl-kill", "KILL", fe::kPerfKill},
                               {"tl-drop", "DROP", fe::kPerfRise},
                               {"tl-dry", "DRY", fe::kPerfDry},
                               {"tl-compact", "COMPACT", -1},
                               {"tl-set", "SET", -1},
                               {"tl-strike", "STRIKE", fe::kPing},
                               {"tl-trigger-sense", "TRIGGER SENSE", fe::kPingSense}};
  for (const Expected& e : expected) {
    const VantrelQHUITarget* t = TargetWithId(all, e.id);
    ASSERT_NE(t, nullptr) << e.id;
    EXPECT_EQ(t->text, e.text) << e.id;
    EXPECT_EQ(t->param, e.param) << e.id;
  }
}

TEST(VantrelQHUISurface, TheVocabularyIsBackThenEveryFlavourInLowerCase) {
  const std::vector<std::string> names = VantrelQHUIVocabulary();
  // "back" and eleven flavours, so flavour n is found at n + 1.
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0], "back");
  EXPECT_EQ(names[1], "flavor-cream");
  EXPECT_EQ(names[7], "flavor-gate");
  EXPECT_EQ(names[11], "flavor-chip");
  for (const std::string& name : names) EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

TEST(VantrelQHUISurface, BackOpensAndClosesTheBackPanelAndItsFlipText) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "back", true), "");
  EXPECT_TRUE(plug.ShowBack());
  // The flip control is named for the side it leads to, so it reads "front" while the back is
  // open.
  EXPECT_EQ(TargetWithId(VantrelQHUITargets(&g, &plug), "tl-flip")->text, "front");
  // Asking for an open panel again leaves it open; the call sets a state and does not toggle it.
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "back", true), "");
  EXPECT_TRUE(plug.ShowBack());
  // Turning the panel is not a parameter edit, so no gesture may be logged.
  EXPECT_EQ(plug.GestureLog().begins, 0);
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "back", false), "");
  EXPECT_FALSE(plug.ShowBack());
}

// An empty string means success. Choosing the flavour already set still begins and ends a gesture
// but sends no value, hence 2 begins, 1 send and 2 ends after the second call.
TEST(VantrelQHUISurface, AFlavourOpensAsOneGestureAndSendsOnlyWhenItChanges) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  const QHUIGestureLog& log = plug.GestureLog();
  ASSERT_EQ(VantrelQHUISurface(&g, &plug, "flavor-gate", true), "");
  EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), fe::kFlavorGate);
  EXPECT_EQ(log.begins, 1);
  EXPECT_EQ(log.sends, 1);
  EXPECT_EQ(log.ends, 1);
  EXPECT_EQ(log.lastSendParam, fe::kFlavor);

  ASSERT_EQ(VantrelQHUISurface(&g, &plug, "flavor-gate", true), "");
  EXPECT_EQ(log.begins, 2);
  EXPECT_EQ(log.sends, 1);
  EXPECT_EQ(log.ends, 2);
}

// A flavour can be opened but not closed, names are matched with their case, and the bare prefix
// names no flavour.
TEST(VantrelQHUISurface, RefusalsChangeNothing) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "flavor-gate", false), "unsupported");
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "flavor-Gate", true), "unsupported");
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "flavor-", true), "unsupported");
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "front", true), "unsupported");
  // The back panel is opened on purpose: a valid flavour is then refused because its selector
  // cannot be seen, with a reason of its own.
  ASSERT_EQ(VantrelQHUISurface(&g, &plug, "back", true), "");
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "flavor-acid", true), "the flavor selector is hidden");
  EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), fe::kFlavorCream);
  // Still zero, so the refusal comes before a gesture is begun; a begin without an end would leave
  // the parameter held.
  EXPECT_EQ(plug.GestureLog().begins, 0);
}

// A second way to hide the selector, this time with the back panel closed and at compact width.
TEST(VantrelQHUISurface, PerformModeHidesTheFlavourSelector) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = OpenRealEditor(plug, Vantrel::kCompactWidth, Vantrel::kEditorHeight);
  plug.SetPerformMode(true);
  // Called after the mode is set, so that the editor already open is brought in line with it
  // before the question is asked.
  RefreshVantrelTheme(&g, &plug);
  EXPECT_EQ(VantrelQHUISurface(&g, &plug, "flavor-acid", true), "the flavor selector is hidden");
  EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), fe::kFlavorCream);
}

}  // namespace
