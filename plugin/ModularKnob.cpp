/*
 * Sets up a parameter knob that draws higher than it is hit, and outlines its target area with the
 * label.
 */
#include "plugin/ModularKnob.h"

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/PlaceholderOutline.h"

using namespace iplug::igraphics;

ModularKnob::ModularKnob(Vantrel* plug, const IRECT& bounds, fe::PParam param, const char* label, bool big)
    : IKnobControlBase(bounds, param), mLabel(label), mBig(big), mPlug(plug) {
  // Only the drawing area grows: a top of 100 becomes 74.
  mRECT = IRECT(bounds.L, bounds.T - kReadoutSpace, bounds.R, bounds.B);
  mText = IText(14.f, ink, "Jost-Regular");
  SetTooltip(label);
}

void ModularKnob::LoadFlavor(int) {}

void ModularKnob::Draw(IGraphics& g) {
  vantrel_ui::DrawPlaceholderOutline(g, mTargetRECT, mLabel, vantrel_ui::ThemeOf(mPlug).ink);
}
