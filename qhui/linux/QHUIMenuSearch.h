#pragma once
// Finds a menu item by its title in a drawn pop-up menu and its submenus, depth first, the way a
// script names the items of a native menu.

#include <string>
#include <vector>

#include "platform/igraphics/core/IPopupMenu.h"

namespace qhui {

struct MenuStep {
  const iplug::igraphics::IPopupMenu* menu = nullptr;
  int index = -1;  // separators count
};

struct MenuSearch {
  // From the root: each submenu item opened on the way, then the found leaf. Empty when no leaf
  // has the title.
  std::vector<MenuStep> path;
  // Every leaf as "Menu > Submenu > Item", joined with " | ", in depth-first order; complete
  // only when nothing was found.
  std::string items;
};

// Only leaves match, by their own title; separators are skipped.
MenuSearch findMenuItem(const iplug::igraphics::IPopupMenu& root, const std::string& title);

}  // namespace qhui
