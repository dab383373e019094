#pragma once

#include "platform/app/MainLoop.h"
#include "platform/igraphics/core/IGraphics.h"

namespace iplug::igraphics {

// The editor's modal loop on the app's main loop: nested passes until the prompt finishes or a
// quit is requested. A nested pass runs frames and the driver but not idle, which may rebuild
// the editor under the handler that opened the prompt.
IGraphics::ModalLoop NestedMainLoop(MainLoop& loop);

}  // namespace iplug::igraphics
