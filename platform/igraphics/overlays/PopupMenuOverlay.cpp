/*
 * Shows a menu as a stack of panels, one for each open level, and turns pointer, wheel and key
 * input into scrolling, highlighting or a choice. MakePanel measures a menu, PlacePanel fits it
 * into the window and cuts its labels, and the panel then joins the stack; an empty stack means
 * closed. Row positions are kept in content coordinates, which ViewRect and the scroll offset map
 * to the screen. Choices go through Activate, and Finish then closes everything and calls the
 * callback. Panels point at the caller's menus and measure them once, so a menu must stay alive
 * with the same items while open.
 */
#include "platform/igraphics/overlays/PopupMenuOverlay.h"

#include "platform/igraphics/core/FitText.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/overlays/OverlayStyle.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

constexpr float kItemHeight = 22.f;
constexpr float kSeparatorHeight = 9.f;
constexpr float kPadX = 10.f;
constexpr float kCheckWidth = 18.f;
constexpr float kArrowWidth = 16.f;
constexpr float kMinWidth = 100.f;
// The widest item text a panel grows for; a longer one (a long file name) is cut, so the menu
// stays a menu beside the editor instead of a band across it.
constexpr float kMaxTextWidth = 320.f;
constexpr float kWindowMargin = 4.f;
// Taken off both the top and the bottom of a scrolling panel; the arrows are drawn in these bands
// and a press there scrolls.
constexpr float kScrollBand = 14.f;
constexpr float kBelowAnchorGap = 4.f;

const IText kItemText(15.f, kOverlayInk, "Jost-Regular", EAlign::Near, EVAlign::Middle);
const IText kTitleText(13.f, IColor(255, 110, 110, 110), "Jost-Medium", EAlign::Near, EVAlign::Middle);
constexpr IColor kHighlight(255, 52, 100, 190);
constexpr IColor kHighlightText(255, 255, 255, 255);
constexpr IColor kDisabledText(255, 165, 165, 165);
constexpr IColor kSeparator(255, 210, 208, 204);

const IText& TextStyle(const IPopupMenu::Item& item) { return item.GetIsTitle() ? kTitleText : kItemText; }

float ItemHeight(const IPopupMenu::Item& item) { return item.GetIsSeparator() ? kSeparatorHeight : kItemHeight; }

bool Selectable(const IPopupMenu::Item& item) { return item.GetChoosable(); }

// Where a row's text goes: after the check mark's column, inside the padding.
IRECT TextRect(float left, float right, float top, float bottom) {
  return IRECT(left + kPadX + kCheckWidth, top, right - kPadX, bottom);
}

}  // namespace

std::unique_ptr<IMenuOverlay> MakeMenuOverlay() { return std::make_unique<PopupMenuOverlay>(); }

// Every context's menu is made above, so it is always a PopupMenuOverlay.
PopupMenuOverlay& IGraphics::GetPopupMenu() { return static_cast<PopupMenuOverlay&>(*mMenu); }

void PopupMenuOverlay::Open(ICanvas& canvas, IPopupMenu& menu, const IRECT& anchor, bool atPoint, const IRECT& window,
                            CloseFunc onClose) {
  // Drops a menu that is still open without calling its callback. This also clears mOnClose, so it
  // has to come before the new callback is stored.
  Abandon();
  mCanvas = &canvas;
  mWindow = window;
  mOnClose = std::move(onClose);
  mPressInside = false;

  Panel panel = MakePanel(menu);
  const int chosen = menu.GetChosenItemIdx();
  // The range check guards the itemTops lookups below against an index that does not fit the menu.
  const bool chosenOverAnchor = !atPoint && chosen >= 0 && chosen < menu.NItems();
  float y = atPoint ? anchor.T : anchor.B + kBelowAnchorGap;
  // Raises the panel by the chosen row's offset: with three 22-point rows above it and the anchor
  // at 200, the panel starts at 134 and the row lands on 200.
  if (chosenOverAnchor) y = anchor.T - panel.itemTops[static_cast<size_t>(chosen)];
  PlacePanel(panel, anchor.L, y);
  if (chosenOverAnchor) {
    // With the panel clamped or scrolling, bring the chosen item as close to the anchor as it goes.
    const float wanted = panel.itemTops[static_cast<size_t>(chosen)] - (anchor.T - ViewRect(panel).T);
    // For example, 40 rows (880 points) in a window 400 high starting at 0 give a view from 18 to
    // 382. With row 20 chosen (top 440) and the anchor at 200, wanted is 440 - (200 - 18) = 258,
    // which draws the row at 18 + 440 - 258 = 200.
    panel.scroll = std::clamp(wanted, 0.f, MaxScroll(panel));
    panel.highlight = chosen;
  }
  mPanels.push_back(std::move(panel));
  mDirty = true;
}

PopupMenuOverlay::Panel PopupMenuOverlay::MakePanel(IPopupMenu& menu) const {
  Panel panel;
  panel.menu = &menu;
  float top = 0.f, textWidth = 0.f;
  bool anySubmenu = false;
  for (int i = 0; i < menu.NItems(); ++i) {
    const IPopupMenu::Item& item = *menu.GetItem(i);
    panel.itemTops.push_back(top);
    top += ItemHeight(item);
    anySubmenu = anySubmenu || item.GetSubmenu();
    if (!item.GetIsSeparator()) {
      IRECT box(0, 0, 1000, kItemHeight);
      textWidth = std::max(textWidth, mCanvas->MeasureText(TextStyle(item), item.GetText().c_str(), box));
    }
  }
  // The extra entry lets itemTops[i + 1] serve as the bottom of the last row too. An item, a
  // separator and an item give 0, 22, 31, 53.
  panel.itemTops.push_back(top);
  textWidth = std::min(textWidth, kMaxTextWidth);
  // Rounded up so that the widest text still fits its own column. A text of 150.3 gives 151 + 18 +
  // 20 = 189, or 205 once some item has a submenu arrow.
  const float width =
      std::max(kMinWidth, std::ceil(textWidth) + kCheckWidth + 2.f * kPadX + (anySubmenu ? kArrowWidth : 0.f));
  // Only the size counts here; PlacePanel sets the position and may shrink the panel.
  panel.rect = IRECT(0, 0, width, top);
  return panel;
}

void PopupMenuOverlay::PlacePanel(Panel& panel, float x, float y) const {
  const float contentHeight = panel.itemTops.back();
  const float maxHeight = std::max(kItemHeight, mWindow.H() - 2.f * kWindowMargin);
  const float maxWidth = std::max(kMinWidth, mWindow.W() - 2.f * kWindowMargin);
  const float w = std::min(panel.rect.W(), maxWidth);
  const float h = std::min(contentHeight, maxHeight);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A panel too large for the window then starts at the left or top margin.
  x = std::clamp(x, mWindow.L + kWindowMargin, std::max(mWindow.L + kWindowMargin, mWindow.R - kWindowMargin - w));
  y = std::clamp(y, mWindow.T + kWindowMargin, std::max(mWindow.T + kWindowMargin, mWindow.B - kWindowMargin - h));
  // Has to be set before the next two steps, since the scroll limit and the label widths are both
  // worked out from it.
  panel.rect = IRECT(x, y, x + w, y + h);
  panel.scroll = std::clamp(panel.scroll, 0.f, MaxScroll(panel));
  FitLabels(panel);
}

// Once per placement, not per frame: cutting a long text measures it once per character.
void PopupMenuOverlay::FitLabels(Panel& panel) const {
  // Uses the same TextRect as Draw, so a label is cut to exactly the room it is drawn in.
  const float rowTextWidth = TextRect(panel.rect.L, panel.rect.R, 0.f, kItemHeight).W();
  panel.labels.clear();
  for (int i = 0; i < panel.menu->NItems(); ++i) {
    const IPopupMenu::Item& item = *panel.menu->GetItem(i);
    const float textWidth = rowTextWidth - (item.GetSubmenu() ? kArrowWidth : 0.f);
    const auto measure = [&](const std::string& text) {
      IRECT box(0, 0, 1000, kItemHeight);
      return mCanvas->MeasureText(TextStyle(item), text.c_str(), box);
    };
    // Separators get an empty label, which keeps labels and menu items under the same index.
    panel.labels.push_back(item.GetIsSeparator() ? std::string() : FitWithEllipsis(item.GetText(), textWidth, measure));
  }
}

// The half point absorbs float rounding in the panel's height, so a menu that just fits gets no
// scroll bands.
bool PopupMenuOverlay::Scrollable(const Panel& panel) const { return panel.itemTops.back() > panel.rect.H() + 0.5f; }

IRECT PopupMenuOverlay::ViewRect(const Panel& panel) const {
  if (!Scrollable(panel)) return panel.rect;
  return IRECT(panel.rect.L, panel.rect.T + kScrollBand, panel.rect.R, panel.rect.B - kScrollBand);
}

float PopupMenuOverlay::MaxScroll(const Panel& panel) const {
  // Measured against the view, not the panel: 880 points of rows in a panel 392 high leave a view
  // of 364 and a limit of 516.
  return std::max(0.f, panel.itemTops.back() - ViewRect(panel).H());
}

void PopupMenuOverlay::ScrollBy(Panel& panel, float delta) {
  panel.scroll = std::clamp(panel.scroll + delta, 0.f, MaxScroll(panel));
  mDirty = true;
}

// Scrolls by the least that shows the whole row: with a view of 364 at scroll 0, row 17 (374 to
// 396) moves it to 32. It does not set mDirty; MoveHighlight has already done so through
// Highlight.
void PopupMenuOverlay::ScrollToItem(Panel& panel, int index) {
  const IRECT view = ViewRect(panel);
  const float top = panel.itemTops[static_cast<size_t>(index)];
  const float bottom = panel.itemTops[static_cast<size_t>(index) + 1];
  if (top < panel.scroll)
    panel.scroll = top;
  else if (bottom > panel.scroll + view.H())
    panel.scroll = bottom - view.H();
  panel.scroll = std::clamp(panel.scroll, 0.f, MaxScroll(panel));
}

void PopupMenuOverlay::Abandon() {
  mPanels.clear();
  mOnClose = nullptr;
  mPressInside = false;
  mDirty = true;
}

void PopupMenuOverlay::Cancel() {
  if (IsOpen()) Finish(nullptr);
}

// The callback is moved out and the menu closed before the call, so a callback that opens another
// menu does not have it wiped afterwards.
void PopupMenuOverlay::Finish(IPopupMenu* chosen) {
  CloseFunc onClose = std::move(mOnClose);
  Abandon();
  if (onClose) onClose(chosen);
}

IRECT PopupMenuOverlay::GetPanelRect(int panel) const {
  return panel >= 0 && panel < NPanels() ? mPanels[static_cast<size_t>(panel)].rect : IRECT();
}

IRECT PopupMenuOverlay::GetItemRect(int panelIdx, int index) const {
  if (panelIdx < 0 || panelIdx >= NPanels()) return {};
  const Panel& panel = mPanels[static_cast<size_t>(panelIdx)];
  if (index < 0 || index >= panel.menu->NItems()) return {};
  const IRECT view = ViewRect(panel);
  // The reverse of the mapping in ItemAt: down by the row's offset, up by the scroll. The
  // intersection below trims a row that is partly out of view.
  const float top = view.T + panel.itemTops[static_cast<size_t>(index)] - panel.scroll;
  const float bottom = view.T + panel.itemTops[static_cast<size_t>(index) + 1] - panel.scroll;
  return IRECT(view.L, top, view.R, bottom).Intersect(view);
}

std::string PopupMenuOverlay::GetItemLabel(int panelIdx, int index) const {
  if (panelIdx < 0 || panelIdx >= NPanels()) return {};
  const std::vector<std::string>& labels = mPanels[static_cast<size_t>(panelIdx)].labels;
  return index >= 0 && static_cast<size_t>(index) < labels.size() ? labels[static_cast<size_t>(index)] : std::string();
}

int PopupMenuOverlay::GetHighlightedItem() const { return IsOpen() ? mPanels.back().highlight : -1; }

float PopupMenuOverlay::GetScroll(int panel) const {
  return panel >= 0 && panel < NPanels() ? mPanels[static_cast<size_t>(panel)].scroll : 0.f;
}

int PopupMenuOverlay::PanelAt(float x, float y) const {
  // Searched from the innermost panel outwards, because a submenu overlaps its parent and is drawn
  // over it.
  for (int p = NPanels() - 1; p >= 0; --p)
    if (mPanels[static_cast<size_t>(p)].rect.Contains(x, y)) return p;
  return -1;
}

// Gives -1 over the scroll bands. Separators and titles are found like other rows, so callers must
// check Selectable themselves.
int PopupMenuOverlay::ItemAt(const Panel& panel, float x, float y) const {
  const IRECT view = ViewRect(panel);
  if (!view.Contains(x, y)) return -1;
  // Each row owns its top edge but not its bottom one: with plain 22-point rows, a content
  // position of 22 belongs to row 1, not row 0.
  const float contentY = y - view.T + panel.scroll;
  for (int i = 0; i < panel.menu->NItems(); ++i)
    if (contentY >= panel.itemTops[static_cast<size_t>(i)] && contentY < panel.itemTops[static_cast<size_t>(i) + 1])
      return i;
  return -1;
}

void PopupMenuOverlay::CloseAbove(int panel) {
  if (NPanels() > panel + 1) {
    mPanels.resize(static_cast<size_t>(panel) + 1);
    mDirty = true;
  }
}

// The item must have a submenu, which callers check first. Deeper panels are closed beforehand, so
// the new one always lies directly above its parent.
void PopupMenuOverlay::OpenSubmenu(int panelIdx, int index) {
  CloseAbove(panelIdx);
  IPopupMenu* submenu = mPanels[static_cast<size_t>(panelIdx)].menu->GetItem(index)->GetSubmenu();
  const IRECT parent = mPanels[static_cast<size_t>(panelIdx)].rect;
  const IRECT item = GetItemRect(panelIdx, index);
  Panel panel = MakePanel(*submenu);
  float x = parent.R - 2.f;
  // Flips to the parent's left side when the right has no room: a parent from 300 to 500 in a
  // window ending at 600 puts a 150-wide submenu at 152, since 498 + 150 passes 596. PlacePanel
  // clamps it if the left is too narrow as well.
  if (x + panel.rect.W() > mWindow.R - kWindowMargin) x = parent.L - panel.rect.W() + 2.f;
  PlacePanel(panel, x, item.T);
  mPanels.push_back(std::move(panel));
  mDirty = true;
}

void PopupMenuOverlay::Highlight(int panelIdx, int index) {
  Panel& panel = mPanels[static_cast<size_t>(panelIdx)];
  // Moving the pointer within one row changes nothing and so asks for no redraw.
  if (panel.highlight != index) {
    panel.highlight = index;
    mDirty = true;
  }
}

// Clicks, keys and ChooseItem all end up here, so they share one rule for what can be chosen.
void PopupMenuOverlay::Activate(int panelIdx, int index) {
  IPopupMenu* menu = mPanels[static_cast<size_t>(panelIdx)].menu;
  const IPopupMenu::Item* item = menu->GetItem(index);
  if (!item || !Selectable(*item)) return;
  if (item->GetSubmenu()) {
    Highlight(panelIdx, index);
    OpenSubmenu(panelIdx, index);
    return;
  }
  // Stored before the callback runs, so the callback can read the choice from the menu it is
  // given, which may be a submenu.
  menu->SetChosenItemIdx(index);
  Finish(menu);
}

bool PopupMenuOverlay::ChooseItem(const IPopupMenu* menu, int index) {
  for (int p = 0; p < NPanels(); ++p) {
    if (mPanels[static_cast<size_t>(p)].menu != menu) continue;
    const IPopupMenu::Item* item = menu->GetItem(index);
    if (!item || !Selectable(*item)) return false;
    Activate(p, index);
    return true;
  }
  return false;
}

void PopupMenuOverlay::OnMouseDown(float x, float y) {
  const int p = PanelAt(x, y);
  if (p < 0) {
    Cancel();
    return;
  }
  // Arms the release: OnMouseUp chooses nothing without it. A press in a scroll band moves one
  // row, and a release there finds no item.
  mPressInside = true;
  Panel& panel = mPanels[static_cast<size_t>(p)];
  const IRECT view = ViewRect(panel);
  if (y < view.T)
    ScrollBy(panel, -kItemHeight);
  else if (y >= view.B)
    ScrollBy(panel, kItemHeight);
}

void PopupMenuOverlay::OnMouseUp(float x, float y) {
  if (!mPressInside) return;  // the release of the press that opened the menu, or of a press outside it
  mPressInside = false;
  const int p = PanelAt(x, y);
  // A release outside the panels chooses nothing and leaves the menu open.
  if (p < 0) return;
  const int index = ItemAt(mPanels[static_cast<size_t>(p)], x, y);
  if (index >= 0) Activate(p, index);
}

void PopupMenuOverlay::OnMouseMove(float x, float y) {
  const int p = PanelAt(x, y);
  // Outside the panels, the highlight and the open submenus stay as they are.
  if (p < 0) return;
  const int index = ItemAt(mPanels[static_cast<size_t>(p)], x, y);
  const IPopupMenu::Item* item = mPanels[static_cast<size_t>(p)].menu->GetItem(index);
  Highlight(p, item && Selectable(*item) ? index : -1);
  if (item && Selectable(*item) && item->GetSubmenu()) {
    // Opening the same submenu again on each move would rebuild its panel and lose its scroll and
    // highlight.
    const bool alreadyOpen = NPanels() > p + 1 && mPanels[static_cast<size_t>(p) + 1].menu == item->GetSubmenu();
    if (!alreadyOpen) OpenSubmenu(p, index);
  } else
    CloseAbove(p);
}

void PopupMenuOverlay::OnMouseWheel(float x, float y, float lines) {
  const int p = PanelAt(x, y);
  // Positive lines scroll towards the top: 3 lines change the offset by -66.
  if (p >= 0) ScrollBy(mPanels[static_cast<size_t>(p)], -lines * kItemHeight);
}

// Needs an open menu, as it works on the innermost panel. It steps over rows that cannot be
// selected and does not wrap: past either end, the highlight stays where it was.
void PopupMenuOverlay::MoveHighlight(int step) {
  Panel& panel = mPanels.back();
  const int n = panel.menu->NItems();
  int index = panel.highlight;
  for (int tries = 0; tries < n; ++tries) {
    // With nothing highlighted, a step down enters at the first row and a step up at the last.
    index = index < 0 ? (step > 0 ? 0 : n - 1) : index + step;
    if (index < 0 || index >= n) return;
    if (Selectable(*panel.menu->GetItem(index))) {
      Highlight(NPanels() - 1, index);
      ScrollToItem(panel, index);
      return;
    }
  }
}

void PopupMenuOverlay::OnKeyDown(const IKeyPress& key) {
  if (!IsOpen()) return;
  const int top = NPanels() - 1;
  const int highlighted = mPanels.back().highlight;
  const IPopupMenu::Item* item = mPanels.back().menu->GetItem(highlighted);
  // One row less than fits, so a page keeps some context: a view of 364 holds 16 whole rows and
  // moves 15 steps. Steps count selectable items, not rows.
  const int page = std::max(1, static_cast<int>(ViewRect(mPanels.back()).H() / kItemHeight) - 1);
  switch (key.VK) {
    case kVK_UP:
      MoveHighlight(-1);
      break;
    case kVK_DOWN:
      MoveHighlight(1);
      break;
    case kVK_PRIOR:
      for (int i = 0; i < page; ++i) MoveHighlight(-1);
      break;
    case kVK_NEXT:
      for (int i = 0; i < page; ++i) MoveHighlight(1);
      break;
    case kVK_HOME:
      // Clearing the highlight makes the next step start from the end of the list.
      Highlight(top, -1);
      MoveHighlight(1);
      break;
    case kVK_END:
      Highlight(top, -1);
      MoveHighlight(-1);
      break;
    case kVK_RIGHT:
      if (item && item->GetSubmenu() && Selectable(*item)) {
        OpenSubmenu(top, highlighted);
        MoveHighlight(1);
      }
      break;
    case kVK_LEFT:
      // Closes only the innermost submenu; the root panel stays open.
      if (top > 0) CloseAbove(top - 1);
      break;
    case kVK_RETURN:
    case kVK_SPACE:
      if (item) {
        // Read before Activate, because choosing a plain item runs the callback, after which the
        // item may no longer exist.
        const bool opensSubmenu = item->GetSubmenu() != nullptr;
        Activate(top, highlighted);
        if (opensSubmenu && IsOpen()) MoveHighlight(1);
      }
      break;
    case kVK_ESCAPE:
      Cancel();
      break;
    default:
      break;
  }
}

void PopupMenuOverlay::Draw(IGraphics& g) {
  // Outermost first, so that submenus cover their parents.
  for (size_t p = 0; p < mPanels.size(); ++p) {
    const Panel& panel = mPanels[p];
    g.DrawFastDropShadow(panel.rect, panel.rect.GetPadded(8.f), 2.f, 0.f, 6.f);
    g.FillRect(kOverlayPanel, panel.rect);
    g.DrawRect(kOverlayBorder, panel.rect.GetInset(0.5f));
    const IRECT view = ViewRect(panel);
    if (Scrollable(panel)) {
      const float cx = view.MW();
      if (panel.scroll > 0.f)
        g.FillTriangle(kOverlayBorder, cx - 5, panel.rect.T + 10, cx + 5, panel.rect.T + 10, cx, panel.rect.T + 4);
      if (panel.scroll < MaxScroll(panel))
        g.FillTriangle(kOverlayBorder, cx - 5, panel.rect.B - 10, cx + 5, panel.rect.B - 10, cx, panel.rect.B - 4);
    }
    // Keeps rows that are partly scrolled out from painting over the scroll bands.
    g.BeginClip(view);
    for (int i = 0; i < panel.menu->NItems(); ++i) {
      const IPopupMenu::Item& item = *panel.menu->GetItem(i);
      const float top = view.T + panel.itemTops[static_cast<size_t>(i)] - panel.scroll;
      const IRECT row(view.L, top, view.R, top + ItemHeight(item));
      if (!row.Intersects(view)) continue;
      if (item.GetIsSeparator()) {
        g.DrawLine(kSeparator, row.L + 6, row.MH(), row.R - 6, row.MH());
        continue;
      }
      // Open highlights the chosen item without checking that it is selectable, so the check is
      // made here.
      const bool lit = i == panel.highlight && Selectable(item);
      if (lit) g.FillRect(kHighlight, row.GetInset(1.f));
      IColor ink = item.GetIsTitle() ? kTitleText.mFGColor : (item.GetEnabled() ? kItemText.mFGColor : kDisabledText);
      if (lit) ink = kHighlightText;
      if (item.GetChecked()) {
        const float x = row.L + kPadX, y = row.MH();
        g.DrawLine(ink, x, y, x + 4, y + 4, nullptr, 1.8f);
        g.DrawLine(ink, x + 3, y + 4, x + 10, y - 5, nullptr, 1.8f);
      }
      g.DrawText(TextStyle(item).WithFGColor(ink), panel.labels[static_cast<size_t>(i)].c_str(),
                 TextRect(row.L, row.R, row.T, row.B));
      if (item.GetSubmenu())
        g.FillTriangle(ink, row.R - 12, row.MH() - 4, row.R - 12, row.MH() + 4, row.R - 7, row.MH());
    }
    g.EndClip();
  }
}

}  // namespace iplug::igraphics
