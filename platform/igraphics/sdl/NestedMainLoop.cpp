/*
 * Wraps the main loop in a callable that keeps a reference to it, so the loop must outlive the
 * callable.
 */
#include "platform/igraphics/sdl/NestedMainLoop.h"

namespace iplug::igraphics {

IGraphics::ModalLoop NestedMainLoop(MainLoop& loop) {
  return [&loop](const std::function<bool()>& finished) {
    while (!finished() && !loop.QuitRequested()) loop.RunOnce(/*nested=*/true);
  };
}

}  // namespace iplug::igraphics
