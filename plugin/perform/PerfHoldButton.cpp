/*
 * Drives one on/off parameter from a press, with an optional latch that outlives the press.
 * OnMouseDown decides what the press does and records it in mHeld and mLatchOnRelease, and
 * OnMouseUp or OnTouchCancelled finishes it from those flags. A latch belongs to no pointer, so
 * IsDirty and SetValueFromDelegate watch the parameter and drop the latch when it goes off
 * elsewhere. Draw also advances the bar, which therefore depends on IsDirty asking for frames.
 */
#include "plugin/perform/PerfHoldButton.h"

#include <algorithm>
#include <chrono>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/LitButtons.h"

using namespace iplug::igraphics;

namespace {

constexpr double kSecondsPerBarAtOneBpm = 240.0;  // four beats of 60 s
constexpr float kCapFontSize = 15.f;
constexpr IColor kLatchDot{255, 255, 229, 170};

}  // namespace

PerfHoldButton::PerfHoldButton(Vantrel* plug, const IRECT& bounds, fe::PParam param, const char* label)
    : IControl(bounds, param), mPlug(plug), mLabel(label), mIsDrop(param == fe::kPerfRise) {
  SetMouseDblAsSingleClick(true);
}

void PerfHoldButton::SendValue(double value) {
  SetValue(value);
  SetDirty(true);
}

void PerfHoldButton::OnMouseDown(float, float, const IMouseMod& mod) {
  if (mod.R || mActive) return;
  mActive = true;
  mTouchId = mod.touchID;
  mProgress = 0.0;
  // This press only unlatches. mHeld and mLatchOnRelease stay false, so the release has nothing
  // more to send.
  if (mLatched) {
    mLatched = false;
    SendValue(0.0);
    return;
  }
  mLatchOnRelease = mod.S;
  mHeld = true;
  // Starts the bar's clock at the press, so the first frame adds just the time since then.
  mLastTick = PerfNow(*this);
  SendValue(1.0);
}

void PerfHoldButton::OnMouseUp(float, float, const IMouseMod& mod) {
  if (!mActive || mod.touchID != mTouchId) return;
  mActive = false;
  if (mLatchOnRelease) {
    mLatched = true;
    mLatchOnRelease = false;
    // Cleared without sending 0, which keeps the parameter on; mProgress is kept too, so the bar
    // carries on from where it was.
    mHeld = false;
    SetDirty(true);  // the unchanged 1 once more: the release is where the latch happens
    return;
  }
  if (mHeld) {
    mHeld = false;
    SendValue(0.0);
  }
  mProgress = 0.0;
}

void PerfHoldButton::OnTouchCancelled(float, float, const IMouseMod& mod) {
  if (!mActive || mod.touchID != mTouchId) return;
  mLatchOnRelease = false;
  mActive = false;
  if (mHeld) {
    mHeld = false;
    // Sent before the gesture is closed below, so the host receives the 0 as part of the press.
    SendValue(0.0);
  }
  mProgress = 0.0;
  // The platform opened the press's gesture; a cancelled press closes it and lets go of the
  // pointer, so the platform ends nothing again.
  mPlug->EndInformHostOfParamChangeFromUI(GetParamIdx());
  if (IGraphics* ui = GetUI()) ui->ReleaseCapture(*this);
}

void PerfHoldButton::CancelPress() {
  OnTouchCancelled(0.f, 0.f, IMouseMod(false, false, false, false, false, mTouchId));
}

void PerfHoldButton::CheckOutsideRelease() {
  if (!mLatched || mPlug->GetParam(GetParamIdx())->Value() >= 0.5) return;
  mLatched = false;
  mProgress = 0.0;
  SetValue(0.0);
  SetDirty(false);
}

void PerfHoldButton::ReleaseIfEngaged() {
  if (mActive) CancelPress();
  // Catches a latch whose parameter is already off, so the write below happens only for one that
  // is still on.
  CheckOutsideRelease();
  if (!mLatched) return;
  mLatched = false;
  mProgress = 0.0;
  SetValue(0.0);
  // No press is open here, so the write needs a gesture of its own.
  SendGesture(mPlug, static_cast<fe::PParam>(GetParamIdx()), 0.0, false);
  SetDirty(false);
}

void PerfHoldButton::SetValueFromDelegate(double value, int valIdx) {
  IControl::SetValueFromDelegate(value, valIdx);
  if (value < 0.5 && !mActive) CheckOutsideRelease();
}

bool PerfHoldButton::Lit() const { return (mHeld || mLatched) && mPlug->GetParam(GetParamIdx())->Value() >= 0.5; }

bool PerfHoldButton::IsDirty() {
  if (IsHidden()) return false;
  if (!mActive) CheckOutsideRelease();
  // Compares with what was last drawn, so a parameter that changes under a held button still
  // causes a redraw.
  if (Lit() != mLastLit) return true;
  if (mIsDrop && mHeld) return true;
  if (mIsDrop && mLatched && mProgress < 1.0) return true;
  return IControl::IsDirty();
}

// The bar moves only while frames are drawn; IsDirty asks for them until it is full.
void PerfHoldButton::AdvanceDropBar() {
  const PerfClock::time_point now = PerfNow(*this);
  const double seconds = std::chrono::duration<double>(now - mLastTick).count();
  mLastTick = now;
  const double hostTempo = mPlug->GetTempo();
  // A host that reports no usable tempo gets the default, so the bar still moves.
  const double tempo = hostTempo > 0.0 ? hostTempo : fe::kDefaultTempo;
  // At 120 BPM a bar lasts 240 / 120 = 2 s, so a frame 0.02 s after the last adds 0.01. The cap at
  // 1 lets IsDirty stop asking for frames for a latched button.
  mProgress = std::min(mProgress + tempo * seconds / kSecondsPerBarAtOneBpm, 1.0);
}

void PerfHoldButton::Draw(IGraphics& g) {
  const bool lit = Lit();
  mLastLit = lit;
  const IRECT face = vantrel_ui::DrawLitCap(g, mRECT.GetInset(2.f), mLabel, lit, mHeld, kCapFontSize);
  if (mLatched) g.FillCircle(kLatchDot, face.R - 7.f, face.T + 7.f, 2.5f);
  if (mIsDrop && (mHeld || mLatched)) AdvanceDropBar();
  if (lit && mProgress > 0.0)
    g.FillRoundRect(kAmber,
                    IRECT(face.L + 4.f, face.B - 3.5f, face.L + 4.f + static_cast<float>(mProgress) * (face.W() - 8.f),
                          face.B - 0.5f),
                    1.5f);
}
