#pragma once
#include <functional>

#include "platform/igraphics/core/IControl.h"

class Vantrel;

// The XY sweep pad of the performance surface, bound to PERF XY, PERF X and PERF Y. Its LATCH
// chip toggles the latch and its SET chip commits the sweep; the change callback tells the
// layout when the engaged or latched state changed. Main thread only.
class PerfXYPad : public iplug::igraphics::IControl {
 public:
  PerfXYPad(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void Draw(iplug::igraphics::IGraphics& g) override;

  void SetOnChange(std::function<void()> onChange) { mOnChange = std::move(onChange); }
  bool IsLatched() const { return mLatched; }
  bool IsEngaged() const { return mEngaged; }
  void SetLatched(bool latched);
  void Commit();
  // Returns the pad to off when a press, the latch or a held sweep keeps it on.
  void ReleaseIfEngaged();
  // Ends the press in progress as if its pointer were lost.
  void CancelPress();

 private:
  Vantrel* mPlug;
  std::function<void()> mOnChange;
  bool mLatched = false;
  bool mEngaged = false;
};
