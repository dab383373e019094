// Preset names in other scripts are readable in the bar and in its menu: the characters our
// bundled fonts lack come from the installed fonts instead of drawing nothing.
#include <string>
#include <vector>

#include "tests/plugin/editor/PresetBarFixture.h"

namespace {

using plugin_test::IPopupMenu;
using plugin_test::IRECT;
using plugin_test::PixelsIn;
using plugin_test::PresetBarTest;

// Two names that differ only in which characters our fonts lack they hold, at the same places.
// Drawn as nothing (or as one missing-glyph mark), the two would look the same.
struct NamePair {
  const char* name;
  const char* other;
};

constexpr NamePair kPairs[] = {
    {"Басовый фильтр", "Фильтр басовый"},
    {"音色 Bass", "色音 Bass"},
    {"Größe ✓ Lead", "Größe ★ Lead"},
};

class PresetNamesInEveryScript : public PresetBarTest {
 protected:
  void Save(const std::string& name) {
    AnswerWith(UserPresetDir() + "/" + name + ".tlpreset");
    ASSERT_TRUE(Choose("Save preset..."));
    ASSERT_EQ(Shown(), name);
  }

  std::vector<uint32_t> BarText() { return PixelsIn(g, IRECT(Bar().L + 30.f, Bar().T, Bar().R - 30.f, Bar().B)); }

  // The row that lists the user file stem in the open menu, scrolled into view.
  std::vector<uint32_t> MenuRow(const std::string& stem) {
    OpenMenu();
    std::vector<uint32_t> pixels;
    const IPopupMenu* menu = g.GetPopupMenu().GetMenu();
    for (int i = 0; menu && i < menu->NItems(); ++i) {
      if (menu->GetItem(i)->GetTag() < PresetBar::kTagFirstUserFile || menu->GetItem(i)->GetText() != stem) continue;
      const IRECT panel = g.GetPopupMenu().GetPanelRect(0);
      for (int turns = 0; g.GetPopupMenu().GetItemRect(0, i).H() < 4.f && turns < 100; ++turns)
        g.OnMouseWheel(panel.MW(), panel.MH(), iplug::igraphics::IMouseMod(), -1.f);
      pixels = PixelsIn(g, g.GetPopupMenu().GetItemRect(0, i));
    }
    g.GetPopupMenu().Cancel();
    EXPECT_FALSE(pixels.empty()) << stem << " is not listed";
    return pixels;
  }
};

TEST_F(PresetNamesInEveryScript, TheBarAndTheMenuDrawEveryCharacter) {
  for (const NamePair& pair : kPairs) {
    Save(pair.name);
    const std::vector<uint32_t> bar = BarText();
    Save(pair.other);
    EXPECT_NE(BarText(), bar) << pair.name << " and " << pair.other << " look the same in the bar";
    EXPECT_NE(MenuRow(pair.name), MenuRow(pair.other))
        << pair.name << " and " << pair.other << " look the same in the menu";
  }
}

}  // namespace
