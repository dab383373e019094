#pragma once
#include "plugin/perform/PerfChip.h"
#include "plugin/perform/PerfHoldButton.h"
#include "plugin/perform/PerfStrikePad.h"
#include "plugin/perform/PerfWahStrip.h"
#include "plugin/perform/PerfXYPad.h"

namespace iplug::igraphics {
class IGraphics;
}

// Both act on the controls of the group "perform" and do nothing without an editor. Main thread
// only.

// Ends every press in progress there, before the layout destroys the controls; a latched button
// stays latched. Each cancelled pointer's capture is dropped, so its later events reach nothing.
void CancelPerformTouches(iplug::igraphics::IGraphics* g);
// Returns everything engaged or latched there to off, when the surface is left: afterwards every
// performance parameter the surface had switched on is 0 and nothing is latched.
void ReleaseEngagedPads(iplug::igraphics::IGraphics* g);
