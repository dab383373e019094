/*
 * Turns each new pointer into a strike whose strength depends on the height of the press, and
 * brings the parameter back to 0 when the last pointer lifts. The control binds no parameter, so
 * values go out through SendStrike as gestures of their own. mTouches holds the pointers that are
 * down and decides when the return to 0 is due, while the flash runs on its own timer in IsDirty.
 */
#include "plugin/perform/PerfStrikePad.h"

#include <algorithm>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/LitButtons.h"

using namespace iplug::igraphics;

namespace {

constexpr double kSoftest = 0.3;  // a press at the bottom edge; the top edge strikes at 1
constexpr size_t kUsualFingers = 10;
constexpr float kCapFontSize = 17.f;
constexpr IColor kHintColor{255, 154, 158, 147};

}  // namespace

PerfStrikePad::PerfStrikePad(Vantrel* plug, const IRECT& bounds) : IControl(bounds), mPlug(plug) {
  SetWantsMultiTouch(true);
  SetMouseDblAsSingleClick(true);
  mTouches.reserve(kUsualFingers);
}

void PerfStrikePad::SendStrike(double value) { SendGesture(mPlug, fe::kPerfStrike, value, false); }

void PerfStrikePad::OnMouseDown(float, float y, const IMouseMod& mod) {
  // A pointer already in the list is ignored, which keeps its entries unique; Lift removes just
  // one.
  if (mod.R || std::find(mTouches.begin(), mTouches.end(), mod.touchID) != mTouches.end()) return;
  const double depth = std::clamp(static_cast<double>((y - mRECT.T) / mRECT.H()), 0.0, 1.0);
  // A press a quarter of the way down has depth 0.25 and strikes at 0.75 * 0.7 + 0.3 = 0.825.
  const double velocity = (1.0 - depth) * (1.0 - kSoftest) + kSoftest;
  // Back to 0 first, so the plug-in sees the value leave rest again and strikes anew.
  if (mPlug->GetParam(fe::kPerfStrike)->Value() > 0.0) SendStrike(0.0);
  SendStrike(velocity);
  mTouches.push_back(mod.touchID);
  mFlash = true;
  // A strike during a flash restarts its full duration.
  mFlashStart = PerfNow(*this);
  SetDirty(false);
}

void PerfStrikePad::OnMouseUp(float, float, const IMouseMod& mod) { Lift(mod.touchID); }

void PerfStrikePad::OnTouchCancelled(float, float, const IMouseMod& mod) { Lift(mod.touchID); }

void PerfStrikePad::Lift(uint64_t touchId) {
  const auto found = std::find(mTouches.begin(), mTouches.end(), touchId);
  if (found == mTouches.end()) return;
  mTouches.erase(found);
  // Earlier lifts leave the value alone while other fingers are still down.
  if (mTouches.empty() && mPlug->GetParam(fe::kPerfStrike)->Value() > 0.0) SendStrike(0.0);
  SetDirty(false);
}

void PerfStrikePad::LiftAll() {
  while (!mTouches.empty()) Lift(mTouches.back());
}

// One more frame after the flash ends, so it is drawn out.
bool PerfStrikePad::IsDirty() {
  if (mFlash) {
    if (PerfElapsedMs(mFlashStart, PerfNow(*this)) >= kFlashMs) mFlash = false;
    return true;
  }
  return IControl::IsDirty();
}

void PerfStrikePad::Draw(IGraphics& g) {
  const IRECT face = vantrel_ui::DrawLitCap(g, mRECT.GetInset(2.f), "STRIKE", mFlash, !mTouches.empty(), kCapFontSize);
  const IText hint(10.f, kHintColor, "Jost-Regular", EAlign::Far);
  g.DrawText(hint, "hard", IRECT(face.L, face.T + 6.f, face.R - 10.f, face.T + 18.f));
  g.DrawText(hint, "soft", IRECT(face.L, face.B - 18.f, face.R - 10.f, face.B - 6.f));
}
