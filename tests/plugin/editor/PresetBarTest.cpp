/*
 * Drives the preset bar of a real plug-in through clicks and keys, then checks which preset it
 * names, which one it loads and which menu items are checked. The bar finds its name from the
 * parameter values and from what it remembers of the last load, so the cases mix loads, knob turns
 * and states applied from outside. Each test gets a fresh plug-in, editor and temporary HOME from
 * the fixture, but cases inside one test share them.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "tests/plugin/editor/PresetBarFixture.h"

namespace {

using iplug::igraphics::IKeyPress;
using iplug::igraphics::IMouseMod;
using plugin_test::Click;
using plugin_test::IPopupMenu;
using plugin_test::PresetBarTest;
using MenuItem = iplug::igraphics::IPopupMenu::Item;

constexpr int kVelvetLadder = 1;  // "CREAM - Velvet Ladder"
constexpr int kLastPreset = fe::kNumFactoryPresets - 1;

// A state applied other than through the bar, as a host would restore one.
void ApplyStateFromOutside(Vantrel& plug) {
  // The plug-in reads back its own state, so no value moves; what changes is that the bar can no
  // longer tie the values to an earlier load. A failed assertion here ends only this helper, and
  // the calling test runs on.
  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  ASSERT_GT(plug.UnserializeState(chunk, 0), 0);
}

TEST_F(PresetBarTest, ShowsTheUserPresetTheMatchingFactoryPresetTheEditedOneOrCurrentSettings) {
  // The match has a tolerance: a cutoff at 1.0000005 times this value still shows the preset,
  // while 1.000003 times it shows as edited.
  const double ladderCutoff = fe::FactoryPresets()[kVelvetLadder].values[fe::kCutoff];
  const std::string ladder = FactoryName(kVelvetLadder);
  // The order matters: each case starts from the settings the one before it left, so a case cannot
  // be moved or dropped alone.
  const struct {
    const char* what;
    std::function<void()> act;
    std::string shown;
  } cases[] = {
      {"defaults", [] {}, "Init"},
      {"a preset loaded", [&] { bar.Load(kVelvetLadder); }, ladder},
      {"then a knob turned", [&] { Turn(fe::kCutoff, ladderCutoff * 1.01); }, "Edited: " + ladder},
      {"turned back within a millionth", [&] { Turn(fe::kCutoff, ladderCutoff * (1 + 5e-7)); }, ladder},
      {"turned just past it", [&] { Turn(fe::kCutoff, ladderCutoff * (1 + 3e-6)); }, "Edited: " + ladder},
      {"back, then PING and a performance value",
       [&] {
         // The case before left the cutoff just outside the tolerance, so it goes back first. PING
         // and the performance value then differ from the preset without making it edited.
         Turn(fe::kCutoff, ladderCutoff);
         Turn(fe::kPing, 1.0);
         Turn(fe::kPerfX, 0.9);
       },
       ladder},
      {"edited, then a state applied from outside",
       [&] {
         // The cutoff has to be off the preset here, or the values would still match it after the
         // state is applied and its name would stay.
         Turn(fe::kCutoff, 300.0);
         ApplyStateFromOutside(plug);
       },
       "Current settings"},
      {"back at the preset's values", [&] { Turn(fe::kCutoff, ladderCutoff); }, ladder},
  };
  for (const auto& c : cases) {
    c.act();
    // Identity is read before Shown polls the bar, so it has to be right without waiting for a
    // frame.
    EXPECT_EQ(bar.Identity(), c.shown) << c.what;
    EXPECT_EQ(Shown(), c.shown) << c.what;
  }
}

TEST_F(PresetBarTest, ArrowsAndKeysStepFromTheMatchOrTheEditedPresetElseLoadInit) {
  const float overBarX = Bar().MW(), overBarY = Bar().MH();
  const struct {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> step;
    int loaded;
  } cases[] = {
      {"next from the defaults", [] {}, [&] { ClickNext(); }, 1},
      {"previous from the defaults", [] {}, [&] { ClickPrevious(); }, kLastPreset},
      {"next wraps after the last", [&] { bar.Load(kLastPreset); }, [&] { ClickNext(); }, 0},
      {"right key over the bar", [&] { bar.Load(4); },
       [&] { g.OnKeyDown(overBarX, overBarY, IKeyPress(iplug::igraphics::kVK_RIGHT)); }, 5},
      {"left key over the bar", [&] { bar.Load(4); },
       [&] { g.OnKeyDown(overBarX, overBarY, IKeyPress(iplug::igraphics::kVK_LEFT)); }, 3},
      {"next from an edited preset",
       [&] {
         bar.Load(5);
         Turn(fe::kCutoff, 333.0);
       },
       [&] { ClickNext(); }, 6},
      {"previous from an edited preset",
       [&] {
         bar.Load(5);
         Turn(fe::kCutoff, 333.0);
       },
       [&] { ClickPrevious(); }, 4},
      {"next once the edit was replaced by a state",
       [&] {
         // With the edited preset forgotten and no match, there is nothing to step from: both
         // arrows load 0, not 6 or 4.
         bar.Load(5);
         Turn(fe::kCutoff, 333.0);
         ApplyStateFromOutside(plug);
       },
       [&] { ClickNext(); }, 0},
      {"previous once the edit was replaced by a state",
       [&] {
         bar.Load(5);
         Turn(fe::kCutoff, 333.0);
         ApplyStateFromOutside(plug);
       },
       [&] { ClickPrevious(); }, 0},
  };
  for (const auto& c : cases) {
    // Puts every case back at the defaults, whatever the last one loaded.
    bar.Load(0);
    c.setUp();
    // Cleared after the setup, whose loads and turns are logged too, so that only the step's own
    // sends are counted.
    plug.log.clear();
    c.step();
    EXPECT_EQ(plug.PresetIndex(), c.loaded) << c.what;
    EXPECT_EQ(Shown(), FactoryName(c.loaded)) << c.what;
    // A load sends every value once, outside any gesture bracket.
    EXPECT_EQ(plug.log.size(), static_cast<size_t>(fe::kNumParams)) << c.what;
    EXPECT_TRUE(std::all_of(plug.log.begin(), plug.log.end(), [](const auto& call) { return call.first == "send"; }))
        << c.what;
  }
}

TEST_F(PresetBarTest, OnlyALeftPressOrAnArrowKeyOverTheBarSteps) {
  bar.Load(4);
  // A right press where a left one would step to 5.
  g.OnMouseDown(Bar().R - 2.f, Bar().MH(), IMouseMod(false, true));
  g.OnMouseUp(Bar().R - 2.f, Bar().MH(), IMouseMod(false, true));
  EXPECT_FALSE(g.OnKeyDown(Bar().MW(), Bar().MH(), IKeyPress('A', "a")));
  // The pointer over another control: the key is not the bar's.
  g.OnKeyDown(Bar().MW(), Bar().B + 200.f, IKeyPress(iplug::igraphics::kVK_RIGHT));
  EXPECT_EQ(plug.PresetIndex(), 4);
  EXPECT_EQ(Shown(), FactoryName(4));
}

// Two quick clicks: the second press arrives as a double click and is a step of its own.
TEST_F(PresetBarTest, ADoubleClickOnAnArrowIsASecondStep) {
  const auto doubleClick = [&](float x) {
    Click(g, x, Bar().MH());
    // The double click stands in for the second press, with no separate mouse down: 4 goes to 5 on
    // the click and to 6 here.
    g.OnMouseDblClick(x, Bar().MH(), IMouseMod(true));
    g.OnMouseUp(x, Bar().MH(), IMouseMod(true));
  };
  bar.Load(4);
  doubleClick(Bar().R - 2.f);
  EXPECT_EQ(plug.PresetIndex(), 6);
  // Two double clicks make four steps back, from 6 to 2.
  doubleClick(Bar().L + 2.f);
  doubleClick(Bar().L + 2.f);
  EXPECT_EQ(plug.PresetIndex(), 2);
  EXPECT_EQ(Shown(), FactoryName(2));
}

TEST_F(PresetBarTest, MenuListsFactoryPresetsInPairsThenUserFilesThenSaveAndLoad) {
  OpenMenu();
  ASSERT_TRUE(g.IsMenuOpen());
  const IPopupMenu& menu = bar.GetMenu();
  std::vector<std::string> texts;
  std::vector<int> checked;
  for (int i = 0; i < menu.NItems(); ++i) {
    const MenuItem& item = *menu.GetItem(i);
    texts.push_back(item.GetIsSeparator() ? "--" : item.GetText());
    if (item.GetChecked()) checked.push_back(item.GetTag());
  }
  std::vector<std::string> expected = {"Init"};
  // Pairs are 1 and 2, 3 and 4 and so on after Init, which needs an odd number of presets; with an
  // even one the last i + 1 would run past the table.
  for (int i = 1; i < fe::kNumFactoryPresets; i += 2)
    expected.insert(expected.end(), {"--", FactoryName(i), FactoryName(i + 1)});
  expected.insert(expected.end(), {"--", "USER", "(none saved yet)", "--", "Save preset...", "Load preset..."});
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(checked, std::vector<int>{0});
  // Counted from the end, so the number of factory presets doesn't matter: Load is 1, Save 2, the
  // separator 3, the placeholder 4 and the title 5.
  const MenuItem& title = *menu.GetItem(menu.NItems() - 5);
  const MenuItem& none = *menu.GetItem(menu.NItems() - 4);
  EXPECT_TRUE(title.GetIsTitle());
  EXPECT_FALSE(none.GetChoosable());
  EXPECT_EQ(menu.GetItem(menu.NItems() - 2)->GetTag(), PresetBar::kTagSave);
  EXPECT_EQ(menu.GetItem(menu.NItems() - 1)->GetTag(), PresetBar::kTagLoad);
  g.GetPopupMenu().Cancel();

  ASSERT_TRUE(Choose(FactoryName(7)));
  EXPECT_EQ(plug.PresetIndex(), 7);
  EXPECT_EQ(Shown(), FactoryName(7));
  ASSERT_FALSE(Choose("(none saved yet)"));  // cannot be chosen: the menu stays open, then is dismissed
  EXPECT_EQ(plug.PresetIndex(), 7);
}

TEST_F(PresetBarTest, MenuChecksTheEditedPresetUntilAStateIsAppliedFromOutside) {
  const auto checkedTags = [&] {
    OpenMenu();
    std::vector<int> tags;
    for (int i = 0; i < bar.GetMenu().NItems(); ++i)
      if (bar.GetMenu().GetItem(i)->GetChecked()) tags.push_back(bar.GetMenu().GetItem(i)->GetTag());
    // Closes the menu so that the next call's click opens it anew.
    g.GetPopupMenu().Cancel();
    return tags;
  };
  bar.Load(9);
  Turn(fe::kDrive, 0.77);
  EXPECT_EQ(checkedTags(), std::vector<int>{9});
  // The values are still the edited ones, so no preset matches, and 9 loses its check.
  ApplyStateFromOutside(plug);
  EXPECT_EQ(checkedTags(), std::vector<int>{});
}

}  // namespace
