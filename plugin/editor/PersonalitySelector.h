#pragma once
#include "platform/igraphics/core/IControl.h"

class Vantrel;

// The flavour drop-down: FLAVOR's name in the theme's ink with a chevron; a press (or double
// click) opens the platform's list of the eleven flavours at the selector. Main thread only.
class PersonalitySelector : public iplug::igraphics::IControl {
 public:
  PersonalitySelector(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  Vantrel* mPlug;
};
