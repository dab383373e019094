#pragma once
#include <functional>

#include "platform/igraphics/core/IControl.h"

class Vantrel;

// The wah strip of the performance surface, bound to PERF WAH and PERF WAH POS. Its LATCH chip
// toggles the latch; the change callback tells the layout when the latch changed. Main thread
// only.
class PerfWahStrip : public iplug::igraphics::IControl {
 public:
  PerfWahStrip(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void Draw(iplug::igraphics::IGraphics& g) override;

  void SetOnChange(std::function<void()> onChange) { mOnChange = std::move(onChange); }
  bool IsLatched() const { return mLatched; }
  void SetLatched(bool latched);
  // Returns the strip to off when a press or the latch keeps it on.
  void ReleaseIfEngaged();
  // Ends the press in progress as if its pointer were lost.
  void CancelPress();

 private:
  Vantrel* mPlug;
  std::function<void()> mOnChange;
  bool mLatched = false;
};
