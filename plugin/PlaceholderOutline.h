#pragma once
#include "platform/igraphics/core/IColor.h"
#include "platform/igraphics/core/IRECT.h"

namespace iplug::igraphics {
class IGraphics;
}

namespace vantrel_ui {

// What a control without its own drawing yet shows: a thin outline of r with its label centred.
void DrawPlaceholderOutline(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, const char* label,
                            const iplug::igraphics::IColor& color);

}  // namespace vantrel_ui
