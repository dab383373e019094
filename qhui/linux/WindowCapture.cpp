#include "qhui/linux/WindowCapture.h"

namespace qhui {

bool captureEditor(iplug::igraphics::IGraphics& graphics, const std::string& path) {
  if (graphics.IsUIOpenDeferred() || !graphics.SurfaceReady()) return false;
  // Drawn but not presented, the window would go on showing the old picture.
  if (iplug::igraphics::PlatformView* view = graphics.GetPlatformView())
    view->RenderNow();
  else
    graphics.DrawIfDirty();
  if (graphics.HasOneColour()) return false;
  return graphics.WritePNG(path);
}

}  // namespace qhui
