#pragma once
#include "platform/igraphics/core/IControl.h"
#include "plugin/FlavorTheme.h"

class Vantrel;

// The editor's background, behind every other control: the flavour's paper over the whole
// editor. Its plate art and margins are drawn from the flavour's images. Main thread only.
class FlavorPanel : public iplug::igraphics::IControl, public FlavorArt {
 public:
  FlavorPanel(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void LoadFlavor(int f) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  Vantrel* mPlug;
};
