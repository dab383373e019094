#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IControl.h"

class Vantrel;

// A performance surface that switches its engage parameter on while a pointer holds it and can
// be latched on: what the XY pad and the wah strip share. Whatever switches the engage parameter
// off elsewhere (automation, a preset, the other surface) releases it without it writing
// anything. Main thread only.
class LatchedPad : public iplug::igraphics::IControl {
 public:
  static constexpr int kEngageIdx = 0;  // the engage parameter is the first bound value

  void SetValueFromDelegate(double value, int valIdx = 0) override;
  bool IsDirty() override;

  // Called after the engagement or latch state changed (the layout updates the chips).
  void SetOnChange(std::function<void()> onChange) { mOnChange = std::move(onChange); }
  bool IsActive() const { return mActive; }
  bool IsLatched() const { return mLatched; }
  bool IsEngaged() const { return mEngaged; }
  uint64_t TouchId() const { return mTouchId; }

  // Back to idle with nothing latched; a press in progress is cancelled.
  void ReleaseIfEngaged();
  // Ends the owning pointer's press as a cancellation.
  void CancelPress();

 protected:
  // params: the engage parameter first, then the values the pointer moves.
  LatchedPad(Vantrel* plug, const iplug::igraphics::IRECT& bounds, std::initializer_list<int> params);

  // Switches the engage parameter on, and on again when something switched it off while held.
  void Engage();
  // Writes the engage parameter off: inside the press's gesture while a pointer holds the pad,
  // as a gesture of its own otherwise.
  void WriteOff();
  // The engage parameter switched off elsewhere while engaged: back to idle without writing
  // anything. True when that happened.
  bool CheckOutsideRelease();
  void NotifyChange();
  // Ends the gestures the platform opened at the press and lets go of the press's pointer, so
  // the platform ends nothing again when it finishes the cancellation.
  void CloseGesture();
  // Drops what the pad still shows of the gesture that ended (nothing, unless it overrides this).
  virtual void ForgetGesture() {}
  // A press is in progress that ReleaseIfEngaged must cancel.
  virtual bool HoldsPress() const { return mActive; }

  Vantrel* mPlug;
  bool mActive = false;  // a pointer holds the pad
  uint64_t mTouchId = 0;
  bool mLatched = false;
  bool mEngaged = false;

 private:
  bool EngagedByParameter() const;

  fe::PParam mEngageParam;
  std::function<void()> mOnChange;
};
