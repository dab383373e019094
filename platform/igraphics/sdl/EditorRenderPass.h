#pragma once
#include <functional>

namespace iplug::igraphics {
class IGraphics;

// One frame of the editor view. While the editor build is deferred the build is retried first and
// nothing is drawn until it succeeds; after that only a frame with dirty areas is drawn and
// presented. Returns whether a frame was drawn.
bool RenderEditorFrame(IGraphics& graphics, const std::function<void()>& present);

}  // namespace iplug::igraphics
