/*
 * Holds a control's values and moves changes between the user, the plug-in and the screen. User
 * changes go through SendValue, which stores the value and lets SetDirty send it and run the
 * action; changes from the plug-in are stored and redrawn only. Until the control is attached
 * mGraphics is null, so GetDelegate and GetParam return null and nothing is sent.
 */
#include "platform/igraphics/core/IControl.h"

#include "platform/igraphics/core/IGraphics.h"

#include <algorithm>

namespace iplug::igraphics {

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mVals{{paramIdx, 0.0}}, mActionFunc(std::move(action)) {}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(action)) {
  for (int p : params) mVals.push_back({p, 0.0});
  // Keeps at least one value, so the default index 0 is valid even for an empty list.
  if (mVals.empty()) mVals.push_back({kNoParameter, 0.0});
}

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseDblClick(float, float, const IMouseMod&) {}
void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}
bool IControl::OnKeyDown(float, float, const IKeyPress&) { return false; }
void IControl::OnTouchCancelled(float, float, const IMouseMod&) {}
void IControl::CreateContextMenu(IPopupMenu&) {}
void IControl::OnContextSelection(int) {}

void IControl::OnMouseOver(float, float, const IMouseMod&) {
  // Only the first move onto the control asks for a redraw; further moves inside it cost nothing.
  if (!mMouseIsOver) {
    mMouseIsOver = true;
    SetDirty(false);
  }
}

void IControl::OnMouseOut() {
  if (mMouseIsOver) {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx) {
  const IParam* param = GetParam(valIdx);
  if (!menu || !param || menu->GetChosenItemIdx() < 0) return;
  // Menu items count from the parameter's minimum: with a minimum of 2, item 3 means the value 5,
  // which is then normalised.
  SetValueFromUserInput(param->ToNormalized(param->GetMin() + menu->GetChosenItemIdx()), valIdx);
}

void IControl::OnTextEntryCompletion(const char* str, int valIdx) {
  const IParam* param = GetParam(valIdx);
  double value = 0.0;
  if (param && str && param->StringToValue(str, value)) SetValueFromUserInput(param->ToNormalized(value), valIdx);
}

void IControl::SetDirty(bool triggerAction, int valIdx) {
  mDirty = true;
  if (!triggerAction) return;
  if (IGEditorDelegate* delegate = GetDelegate()) {
    for (int i = 0; i < NVals(); ++i) {
      if (valIdx != kNoValIdx && i != valIdx) continue;
      const int paramIdx = mVals[static_cast<size_t>(i)].paramIdx;
      // Unbound values are skipped, but the action below still runs for them.
      if (paramIdx > kNoParameter) delegate->SendParameterValueFromUI(paramIdx, mVals[static_cast<size_t>(i)].value);
    }
  }
  if (mActionFunc) mActionFunc(this);
}

void IControl::SendValue(double value, int valIdx) {
  // Stored before sending, because SetDirty reads the value back from mVals: 1.3 is clamped and
  // goes out as 1.0.
  SetValue(value, valIdx);
  SetDirty(true, valIdx);
}

void IControl::SetValueFromDelegate(double value, int valIdx) {
  // While the user holds the control, a value from the plug-in would pull it away from the
  // pointer.
  if (mGraphics && mGraphics->IsCaptured(this)) return;
  if (GetValue(valIdx) != value) {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value, int valIdx) {
  if (GetValue(valIdx) != value) {
    SendValue(value, valIdx);
  }
}

void IControl::Hide(bool hide) {
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable) {
  mDisabled = disable;
  SetDirty(false);
}

double IControl::GetValue(int valIdx) const {
  // An index out of range reads as 0 here and is ignored by SetValue, so callers need not check
  // it.
  if (valIdx < 0 || valIdx >= NVals()) return 0.0;
  return mVals[static_cast<size_t>(valIdx)].value;
}

void IControl::SetValue(double value, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  mVals[static_cast<size_t>(valIdx)].value = std::clamp(value, 0.0, 1.0);
}

int IControl::GetParamIdx(int valIdx) const {
  if (valIdx < 0 || valIdx >= NVals()) return kNoParameter;
  return mVals[static_cast<size_t>(valIdx)].paramIdx;
}

void IControl::SetParamIdx(int paramIdx, int valIdx) {
  if (valIdx >= 0 && valIdx < NVals()) mVals[static_cast<size_t>(valIdx)].paramIdx = paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const {
  const IGEditorDelegate* delegate = GetDelegate();
  const int paramIdx = GetParamIdx(valIdx);
  // A control bound to kNoParameter (-1) never reaches the delegate's lookup.
  return delegate && paramIdx > kNoParameter ? delegate->GetParam(paramIdx) : nullptr;
}

void IControl::SetTargetAndDrawRECTs(const IRECT& r) { SetTargetAndDrawRECTs(r, r); }

void IControl::SetTargetAndDrawRECTs(const IRECT& target, const IRECT& draw) {
  mTargetRECT = target;
  mRECT = draw;
  // Cleared directly, without OnMouseOut, since the pointer may no longer be over the new bounds.
  mMouseIsOver = false;
  // Comes after both rectangles are set, because overrides lay out their parts from the new mRECT.
  OnResize();
  SetDirty(false);
}

IGEditorDelegate* IControl::GetDelegate() const { return mGraphics ? mGraphics->GetDelegate() : nullptr; }

void IControl::PromptUserInput(int valIdx) { PromptUserInput(mRECT, valIdx); }

void IControl::PromptUserInput(const IRECT& bounds, int valIdx) {
  // Does nothing before the control is attached, as there is no context to open the prompt.
  if (mGraphics) mGraphics->PromptUserInput(*this, bounds, valIdx);
}

}  // namespace iplug::igraphics
