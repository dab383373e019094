#pragma once
#include "FilterEngine/Params.h"
#include "platform/igraphics/controls/IKnobControlBase.h"
#include "plugin/FlavorTheme.h"

class Vantrel;

// The editor's rotary control for one parameter, themed per flavour. Its hit rectangle is the
// given bounds; it draws from 26 points above them, where its value readout appears. Big knobs
// use the flavour's full art. Main thread only.
class ModularKnob : public iplug::igraphics::IKnobControlBase, public FlavorArt {
 public:
  static constexpr float kReadoutSpace = 26.f;

  ModularKnob(Vantrel* plug, const iplug::igraphics::IRECT& bounds, fe::PParam param, const char* label, bool big);

  void LoadFlavor(int f) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  const char* GetLabel() const { return mLabel; }
  bool IsBig() const { return mBig; }

 private:
  const char* mLabel;  // a literal of the layout
  bool mBig;
  Vantrel* mPlug;
};
