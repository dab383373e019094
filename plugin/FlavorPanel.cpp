/*
 * Fills the control's rectangle with the flavour's paper colour, looked up at each draw.
 */
#include "plugin/FlavorPanel.h"

#include "platform/igraphics/core/IGraphics.h"

using namespace iplug::igraphics;

FlavorPanel::FlavorPanel(Vantrel* plug, const IRECT& bounds) : IControl(bounds), mPlug(plug) {
  // Keeps the background out of mouse handling.
  SetIgnoreMouse(true);
}

void FlavorPanel::LoadFlavor(int) {}

void FlavorPanel::Draw(IGraphics& g) { g.FillRect(vantrel_ui::ThemeOf(mPlug).paper, mRECT); }
