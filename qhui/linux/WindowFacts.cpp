#include "qhui/linux/WindowFacts.h"

namespace qhui {

std::function<WindowFacts()> windowFactsOf(iplug::igraphics::IGraphics&) {
  return [] { return WindowFacts(); };
}

}  // namespace qhui
