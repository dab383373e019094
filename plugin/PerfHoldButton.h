#pragma once
#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IControl.h"

class Vantrel;

// A hold button of the performance surface (KILL, DROP, DRY): on while held, or latched.
// Main thread only.
class PerfHoldButton : public iplug::igraphics::IControl {
 public:
  PerfHoldButton(Vantrel* plug, const iplug::igraphics::IRECT& bounds, fe::PParam param, const char* label);

  void Draw(iplug::igraphics::IGraphics& g) override;

  const char* GetLabel() const { return mLabel; }
  // Returns the button to off when a press or the latch keeps it on.
  void ReleaseIfEngaged();
  // Ends the press in progress as if its pointer were lost.
  void CancelPress();

 private:
  Vantrel* mPlug;
  const char* mLabel;  // a literal of the layout
};
