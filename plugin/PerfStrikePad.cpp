/*
 * Sets up a pad bound to no parameter and draws its outline in the flavour's ink.
 */
#include "plugin/PerfStrikePad.h"

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/FlavorTheme.h"
#include "plugin/PlaceholderOutline.h"

using namespace iplug::igraphics;

PerfStrikePad::PerfStrikePad(Vantrel* plug, const IRECT& bounds) : IControl(bounds), mPlug(plug) {
  SetWantsMultiTouch(true);
  // Fast repeated hits arrive as separate presses, not double-clicks.
  SetMouseDblAsSingleClick(true);
}

void PerfStrikePad::LiftAll() {}

void PerfStrikePad::Draw(IGraphics& g) {
  vantrel_ui::DrawPlaceholderOutline(g, mRECT, "STRIKE", vantrel_ui::ThemeOf(mPlug).ink);
}
