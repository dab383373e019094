#pragma once
#include "platform/igraphics/core/IControl.h"

class Vantrel;

// The strike pad of the performance surface: every finger on it strikes the filter; it takes
// several pointers at once. Main thread only.
class PerfStrikePad : public iplug::igraphics::IControl {
 public:
  PerfStrikePad(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void Draw(iplug::igraphics::IGraphics& g) override;

  // Lifts every finger still on the pad.
  void LiftAll();

 private:
  Vantrel* mPlug;
};
