#pragma once
#include "platform/igraphics/core/IControl.h"
#include "plugin/FlavorTheme.h"

class Vantrel;

// The flavour's printed illustration over the front panel, behind the controls; it ignores the
// mouse. Main thread only.
class PersonalityIllustration : public iplug::igraphics::IControl, public FlavorArt {
 public:
  PersonalityIllustration(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void LoadFlavor(int f) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  Vantrel* mPlug;
};
