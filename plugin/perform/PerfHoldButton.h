#pragma once
#include <cstdint>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IControl.h"
#include "plugin/perform/PerformShared.h"

class Vantrel;

// A momentary button (KILL, DROP, DRY) holding its on/off performance parameter at 1 while
// pressed; Shift at the press latches it on at the release, and a press on a latched button
// switches it off. DROP also fills a bar over one bar of music at the host tempo. Main thread only.
class PerfHoldButton : public iplug::igraphics::IControl {
 public:
  PerfHoldButton(Vantrel* plug, const iplug::igraphics::IRECT& bounds, fe::PParam param, const char* label);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  void SetValueFromDelegate(double value, int valIdx = 0) override;
  bool IsDirty() override;

  // Back to off with nothing latched; a press in progress is cancelled (its latch-to-be dropped).
  void ReleaseIfEngaged();
  // Ends the owning pointer's press as a cancellation; a latch made earlier stays.
  void CancelPress();
  // Held or latched while the parameter is on.
  bool Lit() const;

  const char* GetLabel() const { return mLabel; }
  bool IsActive() const { return mActive; }
  bool IsLatched() const { return mLatched; }
  uint64_t TouchId() const { return mTouchId; }
  double Progress() const { return mProgress; }

 private:
  // The parameter switched off elsewhere while latched: unlatch without writing anything.
  void CheckOutsideRelease();
  void SendValue(double value);
  void AdvanceDropBar();

  bool mLatched = false;
  bool mLatchOnRelease = false;  // Shift was down at the press
  Vantrel* mPlug;
  const char* mLabel;
  bool mIsDrop;
  bool mActive = false;
  bool mHeld = false;  // this press switched the parameter on
  bool mLastLit = false;
  uint64_t mTouchId = 0;
  double mProgress = 0.0;  // DROP's bar, 0..1
  PerfClock::time_point mLastTick{};
};
