#include "plugin/PersonalityIllustration.h"

#include "platform/igraphics/core/IGraphics.h"

using namespace iplug::igraphics;

PersonalityIllustration::PersonalityIllustration(Vantrel* plug, const IRECT& bounds)
    : IControl(bounds), mPlug(plug) {
  SetIgnoreMouse(true);
}

void PersonalityIllustration::LoadFlavor(int) {}

// Nothing printed until the flavour art exists; the panel's paper shows through.
void PersonalityIllustration::Draw(IGraphics&) {}
