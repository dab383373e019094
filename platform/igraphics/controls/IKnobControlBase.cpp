/*
 * Turns pointer travel and wheel lines into a normalized value. A press stores the starting value
 * and position, drags add to that stored value, and the release puts the cursor back. Drag and
 * wheel results both pass through Constrained before they are set.
 */
#include "platform/igraphics/controls/IKnobControlBase.h"

#include "platform/igraphics/core/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

constexpr double kWheelStep = 0.01;
constexpr double kFineWheelStep = 0.001;
constexpr double kFineGearing = 10.0;

}  // namespace

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
    : IControl(bounds, paramIdx), mGearing(gearing), mDirection(direction) {}

double IKnobControlBase::Constrained(double value) const {
  value = std::clamp(value, 0.0, 1.0);
  const IParam* param = GetParam();
  // Rounding happens in the parameter's own units, so the value is converted there and back.
  if (param && param->GetStepped()) value = param->ToNormalized(param->Constrain(param->FromNormalized(value)));
  return value;
}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod&) {
  mMouseDown = true;
  mMouseDragValue = GetValue();
  mPressX = x;
  mPressY = y;
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true, true);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&) {
  if (mHideCursorOnDrag && GetUI() && GetUI()->IsCursorHidden()) {
    GetUI()->HideMouseCursor(false);
    GetUI()->MoveMouseCursor(mPressX, mPressY);
  }
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod) {
  const double gearing = mGearing * (IsFineControl(mod) ? kFineGearing : 1.0);
  // Also rejects NaN, and keeps the divisions below from dividing by zero.
  if (!(gearing > 0.0)) return;
  const IRECT& r = mTargetRECT;
  // Upward travel has negative dY and raises the value: 40 up on a height of 100 with gearing 4
  // adds 0.1, or 0.01 when fine.
  if (mDirection == EDirection::Vertical && r.H() > 0.f)
    mMouseDragValue += -dY / r.H() / gearing;
  else if (mDirection == EDirection::Horizontal && r.W() > 0.f)
    mMouseDragValue += dX / r.W() / gearing;
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  // The sum itself stays unrounded, so slow drags still reach the next step.
  SetValue(Constrained(mMouseDragValue));
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float lines) {
  const IParam* param = GetParam();
  double step = IsFineControl(mod) ? kFineWheelStep : kWheelStep;
  // A range of 4 gives 0.25 per line.
  if (param && param->GetStepped() && param->GetRange() > 0.0) step = 1.0 / param->GetRange();
  SetValue(Constrained(GetValue() + lines * step));
  SetDirty(true);
}

}  // namespace iplug::igraphics
