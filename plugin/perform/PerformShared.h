#pragma once
#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/core/IRECT.h"

class Vantrel;

namespace vantrel_ui {
struct FlavorTheme;
}

// What every performance control shares. Main thread only.

using PerfClock = iplug::igraphics::IGraphics::Clock;

// The editor's clock, which the performance controls time their glides, trails, flashes and the
// DROP bar by (the steady clock before the control is attached).
PerfClock::time_point PerfNow(const iplug::igraphics::IControl& control);
// Milliseconds from since to now.
double PerfElapsedMs(PerfClock::time_point since, PerfClock::time_point now);

// Writes one parameter as a complete gesture (begin, send, end, all counted by the plug-in):
// value is clamped to the parameter's range and, for a stepped parameter, rounded to its step.
// With alsoDelegate every control bound to the parameter shows the new value too.
void SendGesture(Vantrel* plug, fe::PParam param, double value, bool alsoDelegate);

// The recessed well behind the XY pad and the wah strip, with the pad's quarter guides.
void DrawWell(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, const vantrel_ui::FlavorTheme& theme,
              bool guides);
