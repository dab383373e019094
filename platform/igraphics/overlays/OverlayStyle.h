#pragma once

#include "platform/igraphics/core/IColor.h"

namespace iplug::igraphics {

// The one look of everything drawn over the editor (menus, the file prompt), so they read as
// one family whatever the editor's theme.
constexpr IColor kOverlayPanel(255, 250, 249, 246);
constexpr IColor kOverlayBorder(255, 130, 130, 130);
constexpr IColor kOverlayInk(255, 30, 30, 30);

}  // namespace iplug::igraphics
