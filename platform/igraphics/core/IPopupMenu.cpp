/*
 * Builds and looks up the items of a menu; each is allocated on its own, so a pointer handed back
 * stays valid while more items are added, until Clear or the menu's end destroys it.
 */
#include "platform/igraphics/core/IPopupMenu.h"

namespace iplug::igraphics {

void IPopupMenu::Clear() {
  mItems.clear();
  mChosenIdx = -1;
}

IPopupMenu::Item* IPopupMenu::AddItem(const std::string& text, int tag, int flags) {
  mItems.push_back(std::make_unique<Item>(text, tag, flags));
  return mItems.back().get();
}

IPopupMenu::Item* IPopupMenu::AddSubmenu(const std::string& text, std::unique_ptr<IPopupMenu> submenu) {
  Item* item = AddItem(text);
  item->SetSubmenu(std::move(submenu));
  return item;
}

void IPopupMenu::AddSeparator() { AddItem({}, -1, Item::kSeparator); }

// An index out of range, the -1 of no choice included, gives null.
IPopupMenu::Item* IPopupMenu::GetItem(int index) const {
  if (index < 0 || index >= NItems()) return nullptr;
  return mItems[static_cast<size_t>(index)].get();
}

}  // namespace iplug::igraphics
