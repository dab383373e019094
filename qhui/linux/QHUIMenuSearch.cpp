/*
 * Walks the menu tree recursively with one shared result, adding a step to the path before looking
 * into an item and taking it off again when nothing matched there.
 */
#include "qhui/linux/QHUIMenuSearch.h"

namespace qhui {
namespace {

using iplug::igraphics::IPopupMenu;

bool search(const IPopupMenu& menu, const std::string& title, const std::string& prefix, MenuSearch& result) {
  for (int i = 0; i < menu.NItems(); ++i) {
    const IPopupMenu::Item* item = menu.GetItem(i);
    if (!item || item->GetIsSeparator()) continue;
    const std::string path = prefix + item->GetText();
    result.path.push_back({&menu, i});
    if (const IPopupMenu* submenu = item->GetSubmenu()) {
      // Returning here skips the pop below, so the path keeps each step down to the found leaf.
      if (search(*submenu, title, path + " > ", result)) return true;
    } else {
      if (!result.items.empty()) result.items += " | ";
      result.items += path;
      if (item->GetText() == title) return true;
    }
    result.path.pop_back();
  }
  return false;
}

}  // namespace

MenuSearch findMenuItem(const IPopupMenu& root, const std::string& title) {
  MenuSearch result;
  search(root, title, "", result);
  return result;
}

}  // namespace qhui
