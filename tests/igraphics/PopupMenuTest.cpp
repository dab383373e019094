// Drawn pop-up menus: placement, clamping, scrolling, and how a choice is made or not made.
#include "UiFixture.h"
#include "platform/igraphics/overlays/PopupMenuOverlay.h"

using namespace igraphics_test;
using Item = IPopupMenu::Item;

namespace {

// Opens its menu on a press, as a preset bar or selector does.
class MenuButton : public ProbeControl {
 public:
  // The menu is held by reference and must outlive the button's last press.
  MenuButton(const IRECT& r, std::vector<std::string>& log, IPopupMenu& menu)
      : ProbeControl(r, kNoParameter, log, "button"), mMenu(menu) {}
  void OnMouseDown(float x, float y, const IMouseMod& mod) override {
    // The base call comes first so that "button down" is logged before the menu can report
    // anything.
    ProbeControl::OnMouseDown(x, y, mod);
    GetUI()->CreatePopupMenu(*this, mMenu, mRECT);
  }

 private:
  IPopupMenu& mMenu;
};

void FillMenu(IPopupMenu& menu, int n) {
  menu.Clear();
  // Tags start at 100 while indices start at 0, so in these short menus a tag can never pass for
  // an index.
  for (int i = 0; i < n; ++i) menu.AddItem("Item " + std::to_string(i), 100 + i);
}

}  // namespace

class MenuTest : public UiTest {
 public:
  MenuTest() {
    button = static_cast<MenuButton*>(g.AttachControl(new MenuButton(IRECT(50, 40, 150, 60), events, menu)));
  }

  const PopupMenuOverlay& Overlay() { return g.GetPopupMenu(); }

  IPopupMenu menu;
  MenuButton* button = nullptr;
};

TEST_F(MenuTest, OpensBelowItsAnchor) {
  FillMenu(menu, 3);
  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));
  const IRECT panel = Overlay().GetPanelRect(0);
  EXPECT_EQ(panel.L, 50.f);
  // The panel starts 4 points below the anchor's bottom edge: 60 + 4 = 64. The first item shares
  // that top, so the panel has no padding above its items.
  EXPECT_EQ(panel.T, 64.f);
  EXPECT_EQ(Overlay().GetItemRect(0, 0).T, 64.f);
  EXPECT_FLOAT_EQ(panel.H(), 3 * 22.f);
}

TEST_F(MenuTest, ChosenItemOpensOverTheAnchor) {
  FillMenu(menu, 5);
  menu.SetChosenItemIdx(3);
  g.CreatePopupMenu(*button, menu, IRECT(50, 140, 150, 160));
  // The chosen row is lined up with the anchor's top. With rows of 22 points, the panel has to
  // start at 140 - 3 * 22 = 74.
  EXPECT_EQ(Overlay().GetItemRect(0, 3).T, 140.f);
  EXPECT_EQ(Overlay().GetHighlightedItem(), 3);
}

TEST_F(MenuTest, ClampedIntoTheWindow) {
  struct Case {
    const char* what;
    IRECT anchor;
    int items;
  };
  const Case cases[] = {
      {"near the right edge", IRECT(380, 10, 400, 30), 3},
      {"near the bottom", IRECT(10, 280, 60, 296), 5},
      {"outside the top left", IRECT(-50, -80, -10, -70), 2},
  };
  const IRECT window(0, 0, 400, 300);
  for (const Case& c : cases) {
    FillMenu(menu, c.items);
    g.CreatePopupMenu(*button, menu, c.anchor);
    const IRECT panel = Overlay().GetPanelRect(0);
    // A margin of 4 points is kept on all sides, so in this 400 by 300 window the panel must lie
    // between 4 and 396 across and 4 and 296 down.
    EXPECT_TRUE(window.GetInset(4.f).Contains(panel)) << c.what;
    // Clamping moves the panel and must not shorten it: five items still need 110 points.
    EXPECT_FLOAT_EQ(panel.H(), c.items * 22.f) << c.what;
    // Closes the menu so that the next case opens from a clean state.
    g.GetPopupMenu().Cancel();
  }
}

TEST_F(MenuTest, TallMenuScrollsWithinTheWindow) {
  FillMenu(menu, 40);  // 880 points of items in a 300 point window
  g.CreatePopupMenu(*button, menu, IRECT(50, 30, 150, 35));
  const IRECT panel = Overlay().GetPanelRect(0);
  EXPECT_EQ(panel.T, 4.f);
  EXPECT_EQ(panel.B, 296.f);
  EXPECT_EQ(Overlay().GetScroll(0), 0.f);
  // An item scrolled out of view reports an empty rectangle, so callers can't aim a click at it.
  EXPECT_TRUE(Overlay().GetItemRect(0, 39).Empty()) << "the last item starts out of view";

  // The panel shows 292 of the 880 points. The last item ends at 880, so showing it whole takes a
  // scroll of at least 880 - 292 = 588.
  Key(kVK_END);
  EXPECT_EQ(Overlay().GetHighlightedItem(), 39);
  const IRECT last = Overlay().GetItemRect(0, 39);
  EXPECT_FLOAT_EQ(last.H(), 22.f);
  EXPECT_TRUE(panel.Contains(last));

  Key(kVK_HOME);
  EXPECT_EQ(Overlay().GetScroll(0), 0.f);
  g.OnMouseWheel(panel.MW(), panel.MH(), IMouseMod(), -3.f);
  // A wheel step of -3 scrolls down three rows: 3 * 22 = 66 points.
  EXPECT_FLOAT_EQ(Overlay().GetScroll(0), 66.f);
  EXPECT_TRUE(events.empty()) << "the wheel over a menu does not reach the controls";
}

TEST_F(MenuTest, KeyboardSkipsTitlesSeparatorsAndDisabledItems) {
  // Every entry takes an index, including those that can't be chosen: title 0, First 1, separator
  // 2, Greyed 3, Last 4. That is why Down goes from 1 straight to 4.
  menu.Clear();
  menu.AddItem("Presets", -1, Item::kTitle);
  menu.AddItem("First", 10);
  menu.AddSeparator();
  menu.AddItem("Greyed", 11, Item::kDisabled);
  menu.AddItem("Last", 12, Item::kChecked);
  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));
  Key(kVK_DOWN);
  EXPECT_EQ(Overlay().GetHighlightedItem(), 1);
  Key(kVK_DOWN);
  EXPECT_EQ(Overlay().GetHighlightedItem(), 4);
  // At the last item that can be chosen, Down stays put and does not wrap to the top.
  Key(kVK_DOWN);
  EXPECT_EQ(Overlay().GetHighlightedItem(), 4);
  Key(kVK_RETURN);
  EXPECT_FALSE(g.IsMenuOpen());
  // The control is told the index 4, while the tag 12 is read from the menu's chosen item.
  EXPECT_EQ(events.back(), "button menu 4");
  EXPECT_EQ(menu.GetChosenItem()->GetTag(), 12);
}

TEST_F(MenuTest, OpeningReleaseNeverChoosesButAFullClickDoes) {
  FillMenu(menu, 3);
  menu.SetChosenItemIdx(0);  // opens with item 0 right under the pointer
  // The anchor's top is 40, so item 0 covers 40 to 62 and the press at y = 45 is already over it
  // when the menu appears.
  g.OnMouseDown(60, 45, IMouseMod(true));
  ASSERT_TRUE(g.IsMenuOpen());
  ASSERT_TRUE(Overlay().GetItemRect(0, 0).Contains(60, 45));
  g.OnMouseUp(60, 45, IMouseMod(true));
  EXPECT_TRUE(g.IsMenuOpen()) << "the opening release chose an item";

  const IRECT second = Overlay().GetItemRect(0, 1);
  g.OnMouseDown(second.MW(), second.MH(), IMouseMod(true));
  EXPECT_TRUE(g.IsMenuOpen()) << "a press alone chooses nothing";
  g.OnMouseUp(second.MW(), second.MH(), IMouseMod(true));
  EXPECT_FALSE(g.IsMenuOpen());
  // The opening press and release both belong to the button. The second click is taken by the
  // menu, so it adds only the choice and no further down or up.
  const std::vector<std::string> expected{"button down", "button up", "button menu 1"};
  EXPECT_EQ(events, expected);
}

TEST_F(MenuTest, ClickOutsideOrEscapeDismisses) {
  FillMenu(menu, 3);
  // This control has a parameter and lies under the click, so a click that leaked through would
  // show up in the log or as a begun gesture.
  Probe(IRECT(300, 200, 400, 300), kLevel, "under");
  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));
  Click(350, 250);
  EXPECT_FALSE(g.IsMenuOpen());
  EXPECT_EQ(events, std::vector<std::string>{"button menu none"}) << "the dismissing click is not passed on";
  EXPECT_EQ(delegate.begins, 0);

  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));
  Key(kVK_ESCAPE);
  EXPECT_FALSE(g.IsMenuOpen());
  EXPECT_EQ(events.back(), "button menu none");
}

TEST_F(MenuTest, SubmenuChoiceIsReportedOnTheSubmenu) {
  menu.Clear();
  menu.AddItem("Top", 1);
  auto sub = std::make_unique<IPopupMenu>();
  sub->AddItem("Inner A", 20);
  sub->AddItem("Inner B", 21);
  // Ownership moves into the parent menu below, so a plain pointer is kept to inspect the submenu
  // afterwards.
  IPopupMenu* inner = sub.get();
  menu.AddSubmenu("More", std::move(sub));
  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));

  const IRECT more = Overlay().GetItemRect(0, 1);
  g.OnMouseOver(more.MW(), more.MH(), IMouseMod());
  ASSERT_EQ(Overlay().NPanels(), 2);
  // The submenu may overlap its parent by up to 2 points.
  EXPECT_GE(Overlay().GetPanelRect(1).L, Overlay().GetPanelRect(0).R - 2.f);
  Key(kVK_LEFT);
  EXPECT_EQ(Overlay().NPanels(), 1);
  Key(kVK_RIGHT);
  ASSERT_EQ(Overlay().NPanels(), 2);
  // Right has already highlighted "Inner A", so a single Down reaches index 1.
  Key(kVK_DOWN);
  Key(kVK_RETURN);
  EXPECT_FALSE(g.IsMenuOpen());
  // "More" also has index 1 in the outer menu, so the logged number alone would not prove which
  // menu was chosen from.
  EXPECT_EQ(inner->GetChosenItemIdx(), 1);
  EXPECT_EQ(events.back(), "button menu 1");
}

TEST_F(MenuTest, ChooseItemServesTheDriver) {
  FillMenu(menu, 3);
  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));
  IPopupMenu other;
  // Another menu and an index past the end are both refused without closing the open menu, so the
  // valid call after them still works.
  EXPECT_FALSE(g.GetPopupMenu().ChooseItem(&other, 0));
  EXPECT_FALSE(g.GetPopupMenu().ChooseItem(&menu, 7));
  EXPECT_TRUE(g.GetPopupMenu().ChooseItem(&menu, 2));
  EXPECT_EQ(events.back(), "button menu 2");
}

TEST_F(MenuTest, EnumeratedPromptListsItsEntriesAndSetsTheChoice) {
  ProbeControl* selector = Probe(IRECT(200, 100, 300, 130), kMode, "selector");
  g.PromptUserInput(*selector, selector->GetRECT());
  EXPECT_FALSE(g.IsMenuOpen()) << "prompting starts disabled";

  selector->SetDisablePrompt(false);
  delegate.GetParam(kMode)->Set(1.0);
  g.PromptUserInput(*selector, selector->GetRECT());
  ASSERT_TRUE(g.IsMenuOpen());
  const IPopupMenu* list = Overlay().GetMenu();
  ASSERT_EQ(list->NItems(), 3);
  EXPECT_EQ(list->GetItem(2)->GetText(), "Hard");
  EXPECT_TRUE(list->GetItem(1)->GetChecked());
  // Entry 1 is lined up with the control's top at 100, which puts entry 0 above it.
  EXPECT_EQ(Overlay().GetItemRect(0, 1).T, 100.f) << "the current entry opens over the control";

  const IRECT hard = Overlay().GetItemRect(0, 2);
  Click(hard.MW(), hard.MH());
  // The control holds a normalised value: entry 2 of 0 to 2 is 2 / 2 = 1.0, while the parameter
  // itself reads 2.0. The choice is one send with no gesture begun around it.
  EXPECT_DOUBLE_EQ(selector->GetValue(), 1.0);
  EXPECT_EQ(delegate.GetParam(kMode)->Value(), 2.0);
  EXPECT_EQ(delegate.sends, 1);
  EXPECT_EQ(delegate.begins, 0);
}

TEST_F(MenuTest, MenuIsDrawnOverTheControls) {
  FillMenu(menu, 3);
  g.CreatePopupMenu(*button, menu, IRECT(50, 40, 150, 60));
  // The pixel is read straight from the canvas, so a frame must be drawn after the menu opens.
  g.Draw();
  const IRECT item = Overlay().GetItemRect(0, 1);
  const Pixel p = PixelAt(CanvasOf(g).GetSurface(), static_cast<int>(item.R) - 4, static_cast<int>(item.MH()));
  EXPECT_EQ(p.a, 255);
  EXPECT_GT(p.r, 240);  // the light menu background, not the grey button
}
