#pragma once
#include "platform/igraphics/core/IControl.h"

class Vantrel;

// The strip at the top of the editor that names the current settings and steps through and
// opens the presets. Main thread only.
class PresetBar : public iplug::igraphics::IControl {
 public:
  inline static const iplug::igraphics::IRECT kBox{90.f, 5.f, 370.f, 31.f};

  explicit PresetBar(Vantrel* plug);

  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  Vantrel* mPlug;
};
