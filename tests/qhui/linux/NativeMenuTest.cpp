// The drawn pop-up menu standing in for a native menu: a script finds items by title, depth
// first, and chooses them the way a user's clicks would.
#include "tests/qhui/linux/LinuxFixture.h"

#include "qhui/QHUIPort.h"

namespace {

using namespace iplug::igraphics;
using test_qhui_linux::LinuxFixture;

// A right click opens its context menu at the pointer: a title, a submenu holding a leaf of its
// own name, and a plain leaf.
class MenuControl : public IControl {
 public:
  MenuControl(const IRECT& bounds, std::vector<std::string>& log, IGraphics*& graphics)
      : IControl(bounds, 0), mLog(log), mGraphics(graphics) {}

  void CreateContextMenu(IPopupMenu& menu) override {
    menu.AddItem("USER", -1, IPopupMenu::Item::kTitle);
    menu.AddSeparator();
    auto factory = std::make_unique<IPopupMenu>();
    factory->AddItem("Init");
    factory->AddSeparator();
    factory->AddItem("Factory");
    menu.AddSubmenu("Factory", std::move(factory));
    menu.AddItem("Save preset...");
  }
  void OnContextSelection(int index) override {
    std::string entry = "chose " + std::to_string(index);
    entry += mGraphics->IsMenuOpen() ? " while open" : " after closing";
    mLog.push_back(entry);
  }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 40, 80, 200), mRECT); }

 private:
  std::vector<std::string>& mLog;
  IGraphics*& mGraphics;
};

class NativeMenu : public LinuxFixture {
 protected:
  NativeMenu() { graphics->AttachControl(new MenuControl(IRECT(220, 20, 300, 60), log, graphics)); }

  // The press that opens the menu and its release, as a script's rclick sends them.
  void openMenu() {
    input.move(240, 30);
    input.down(qhui::MouseButton::Right, 240, 30, 1);
    input.up(qhui::MouseButton::Right, 240, 30, 1);
  }

  qhui::LinuxInput input{*graphics, loop, dead, nullptr};
  std::string detail;
};

TEST_F(NativeMenu, TheReleaseOfTheOpeningPressChoosesNothing) {
  openMenu();
  EXPECT_TRUE(input.nativeMenuOpen());
  EXPECT_TRUE(log.empty());
}

TEST_F(NativeMenu, ALeafIsChosenOverASubmenuOfTheSameTitleAfterTheMenuCloses) {
  openMenu();
  EXPECT_EQ(input.chooseNativeMenu("Factory", detail), qhui::Chosen);
  EXPECT_EQ(detail, "chose 'Factory' (native item 2)");
  EXPECT_EQ(log, std::vector<std::string>{"chose 2 after closing"});
  EXPECT_FALSE(input.nativeMenuOpen());
}

TEST_F(NativeMenu, AMissingTitleListsEveryLeafDepthFirst) {
  openMenu();
  EXPECT_EQ(input.chooseNativeMenu("Load", detail), qhui::NoItem);
  EXPECT_EQ(detail, "no-item 'Load'; items: USER | Factory > Init | Factory > Factory | Save preset...");
  EXPECT_TRUE(input.nativeMenuOpen());
  EXPECT_TRUE(log.empty());
}

TEST_F(NativeMenu, ATitleItemAnswersDisabled) {
  openMenu();
  EXPECT_EQ(input.chooseNativeMenu("USER", detail), qhui::Disabled);
  EXPECT_EQ(detail, "item 'USER' is disabled");
  EXPECT_TRUE(log.empty());
}

TEST_F(NativeMenu, WithoutAMenuThereIsNothingToChoose) {
  EXPECT_FALSE(input.nativeMenuOpen());
  EXPECT_EQ(input.chooseNativeMenu("Init", detail), qhui::NoMenu);
  EXPECT_EQ(detail, "no native menu");
}

TEST_F(NativeMenu, CancellingClosesWithoutAChoiceAndTwiceIsHarmless) {
  openMenu();
  input.cancelNativeMenu();
  input.cancelNativeMenu();
  EXPECT_FALSE(input.nativeMenuOpen());
  openMenu();
  input.cancelModal();
  EXPECT_FALSE(input.nativeMenuOpen());
  EXPECT_TRUE(log.empty());
}

}  // namespace
