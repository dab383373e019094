/*
 * Lets present run only after DrawIfDirty reports a drawn frame, so a false result also means
 * nothing was presented.
 */
#include "platform/igraphics/sdl/EditorRenderPass.h"

#include "platform/igraphics/core/IGraphics.h"

namespace iplug::igraphics {

bool RenderEditorFrame(IGraphics& graphics, const std::function<void()>& present) {
  if (graphics.IsUIOpenDeferred() && !graphics.RetryDeferredUIOpen()) return false;
  if (!graphics.DrawIfDirty()) return false;
  present();
  return true;
}

}  // namespace iplug::igraphics
