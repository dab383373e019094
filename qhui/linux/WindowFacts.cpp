#include "qhui/linux/WindowFacts.h"

namespace qhui {

std::function<WindowFacts()> windowFactsOf(iplug::igraphics::IGraphics& graphics) {
  return [&graphics] {
    const iplug::igraphics::PlatformView* view = graphics.GetPlatformView();
    if (!view) return WindowFacts();
    const bool visible = view->Shown();
    // X11 without a compositor knows no occlusion: visible and not minimised is the best answer.
    return WindowFacts{visible, visible && !view->Minimized(), view->HasFocus()};
  };
}

}  // namespace qhui
