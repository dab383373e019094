#pragma once
// What the window system says about the editor's window, for the run's info line.

#include <functional>

#include "platform/igraphics/core/IGraphics.h"

namespace qhui {

struct WindowFacts {
  bool visible = false;   // shown and not hidden
  bool onScreen = false;  // visible and not minimised
  bool focused = false;   // has the input focus
};

// Asks the editor's window each time it is called; all false while the editor has none. The
// context must outlive the function.
std::function<WindowFacts()> windowFactsOf(iplug::igraphics::IGraphics& graphics);

}  // namespace qhui
