#pragma once
#include "plugin/PerfChip.h"
#include "plugin/PerfHoldButton.h"
#include "plugin/PerfStrikePad.h"
#include "plugin/PerfWahStrip.h"
#include "plugin/PerfXYPad.h"

namespace iplug::igraphics {
class IGraphics;
}

// Both act on the controls of the group "perform" and do nothing without an editor.
// Ends every press in progress there, before the layout destroys the controls.
void CancelPerformTouches(iplug::igraphics::IGraphics* g);
// Returns everything engaged or latched there to off, when the surface is left.
void ReleaseEngagedPads(iplug::igraphics::IGraphics* g);
