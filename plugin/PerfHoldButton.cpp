/*
 * Binds a button to one parameter and draws its labelled outline in the ink of the flavour current
 * at each draw.
 */
#include "plugin/PerfHoldButton.h"

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/FlavorTheme.h"
#include "plugin/PlaceholderOutline.h"

using namespace iplug::igraphics;

PerfHoldButton::PerfHoldButton(Vantrel* plug, const IRECT& bounds, fe::PParam param, const char* label)
    : IControl(bounds, param), mPlug(plug), mLabel(label) {
  // A quick second press must count as a new press.
  SetMouseDblAsSingleClick(true);
}

void PerfHoldButton::ReleaseIfEngaged() {}

void PerfHoldButton::CancelPress() {}

void PerfHoldButton::Draw(IGraphics& g) {
  vantrel_ui::DrawPlaceholderOutline(g, mRECT, mLabel, vantrel_ui::ThemeOf(mPlug).ink);
}
