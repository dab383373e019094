#pragma once
#include <cstdint>
#include <functional>

#include "platform/igraphics/core/IControl.h"

class Vantrel;

// The vertical wah strip: while a pointer holds it, PERF WAH is on and PERF WAH POS follows the
// pointer's height (top 1, bottom 0). It can be latched on like the XY pad. Main thread only.
class PerfWahStrip : public iplug::igraphics::IControl {
 public:
  static constexpr int kEngageIdx = 0;  // PERF WAH
  static constexpr int kPosIdx = 1;     // PERF WAH POS

  PerfWahStrip(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  void SetValueFromDelegate(double value, int valIdx = 0) override;
  bool IsDirty() override;

  // Sets the strip from a pointer height in editor coordinates.
  void Place(float y);
  // The wah LATCH chip's operation.
  void SetLatched(bool on);
  // Back to idle with nothing latched; a press in progress is cancelled.
  void ReleaseIfEngaged();
  // Ends the owning pointer's press as a cancellation.
  void CancelPress();
  // The handle's rectangle as drawn.
  iplug::igraphics::IRECT HandleRect() const;

  void SetOnChange(std::function<void()> onChange) { mOnChange = std::move(onChange); }
  bool IsActive() const { return mActive; }
  bool IsLatched() const { return mLatched; }
  bool IsEngaged() const { return mEngaged; }
  uint64_t TouchId() const { return mTouchId; }

 private:
  void WriteOff();
  // PERF WAH switched off elsewhere while engaged: back to idle without writing anything.
  bool CheckOutsideRelease();
  void NotifyChange();

  Vantrel* mPlug;
  std::function<void()> mOnChange;
  bool mActive = false;
  uint64_t mTouchId = 0;
  bool mLatched = false;
  bool mEngaged = false;
};
