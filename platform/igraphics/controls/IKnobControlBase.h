#pragma once

#include "platform/igraphics/core/IControl.h"

namespace iplug::igraphics {

enum class EDirection { Vertical, Horizontal };

// A control whose value follows the pointer's travel: a full sweep is gearing × the target
// rectangle's height (width when horizontal); Shift makes it ten times finer. The pointer is
// hidden from press to release and then put back where the press began.
class IKnobControlBase : public IControl {
 public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                   double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  // 0.01 per line (0.001 with Shift); a stepped parameter moves one step per line.
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float lines) override;

  void SetGearing(double gearing) { mGearing = gearing; }
  bool IsFineControl(const IMouseMod& mod) const { return mod.S; }

 protected:
  // value rounded to the bound parameter's steps when it has them, clamped to 0..1
  double Constrained(double value) const;

  double mGearing;
  EDirection mDirection;
  bool mHideCursorOnDrag = true;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;  // unrounded value following the pointer
  float mPressX = 0.f, mPressY = 0.f;
};

}  // namespace iplug::igraphics
