#pragma once
// Captures of the editor for a script's shot steps: the editor's own drawing surface, brought up
// to date as the next frame would, written as a PNG.

#include <string>

#include "platform/igraphics/core/IGraphics.h"

namespace qhui {

// Draws the pending dirty areas (through the editor's window, which also presents them, when it
// has one), then writes the surface to path through a temporary file renamed over it. False, with
// no file written and an existing one left as it was, while the editor is not built yet, when the
// surface is not ready or has one colour only, or when the write fails (a missing folder, for one).
bool captureEditor(iplug::igraphics::IGraphics& graphics, const std::string& path);

}  // namespace qhui
