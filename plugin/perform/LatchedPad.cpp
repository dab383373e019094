/*
 * Holds the press, latch and engagement state shared by the pads that drive an on/off parameter.
 * Engage switches the parameter on and WriteOff switches it off; callers clear mEngaged and
 * mActive after WriteOff, because it reads mActive to choose how the write goes out. An off value
 * set elsewhere is picked up by CheckOutsideRelease, which resets local state and leaves the
 * parameter alone.
 */
#include "plugin/perform/LatchedPad.h"

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/perform/PerformShared.h"

using namespace iplug::igraphics;

LatchedPad::LatchedPad(Vantrel* plug, const IRECT& bounds, std::initializer_list<int> params)
    : IControl(bounds, params), mPlug(plug), mEngageParam(static_cast<fe::PParam>(*params.begin())) {
  SetMouseDblAsSingleClick(true);
}

bool LatchedPad::EngagedByParameter() const { return mPlug->GetParam(mEngageParam)->Value() >= 0.5; }

void LatchedPad::NotifyChange() {
  if (mOnChange) mOnChange();
}

void LatchedPad::CancelPress() { OnTouchCancelled(0.f, 0.f, IMouseMod(false, false, false, false, false, mTouchId)); }

void LatchedPad::CloseGesture() {
  for (int i = 0; i < NVals(); ++i)
    if (GetParamIdx(i) > kNoParameter) mPlug->EndInformHostOfParamChangeFromUI(GetParamIdx(i));
  if (IGraphics* ui = GetUI()) ui->ReleaseCapture(*this);
}

void LatchedPad::Engage() {
  // mEngaged alone is not enough: if the parameter went off under a held pointer, the next move
  // sends 1 again, without a second notification.
  if (mEngaged && EngagedByParameter()) return;
  SendValue(1.0, kEngageIdx);
  if (!mEngaged) {
    mEngaged = true;
    NotifyChange();
  }
}

void LatchedPad::WriteOff() {
  SetValue(0.0, kEngageIdx);
  if (mActive) {
    SetDirty(true, kEngageIdx);
  } else {
    SendGesture(mPlug, mEngageParam, 0.0, false);
    SetDirty(false);
  }
}

bool LatchedPad::CheckOutsideRelease() {
  if (!mEngaged || EngagedByParameter()) return false;
  SetValue(0.0, kEngageIdx);
  mLatched = false;
  mEngaged = false;
  ForgetGesture();
  SetDirty(false);
  NotifyChange();
  return true;
}

void LatchedPad::ReleaseIfEngaged() {
  if (HoldsPress()) {
    CancelPress();
    return;
  }
  // Tested before the branch below, so a parameter that is already off is not written again.
  if (CheckOutsideRelease()) return;
  if (mEngaged) {
    mLatched = false;
    WriteOff();
    mEngaged = false;
    ForgetGesture();
    NotifyChange();
  } else if (mLatched) {
    mLatched = false;
    NotifyChange();
  }
}

void LatchedPad::SetValueFromDelegate(double value, int valIdx) {
  IControl::SetValueFromDelegate(value, valIdx);
  if (valIdx == kEngageIdx && value < 0.5 && !mActive) CheckOutsideRelease();
}

// Checked on every redraw poll as well as on the delegate's word, so an outside release is seen
// either way.
bool LatchedPad::IsDirty() {
  if (!mActive) CheckOutsideRelease();
  return IControl::IsDirty();
}
