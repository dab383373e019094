/*
 * Maps a pointer's height on the strip to the wah position and keeps the wah on while the strip is
 * held or latched. Place serves both the press and the drag, sending the position and then
 * engaging through LatchedPad. A release either leaves everything on for the latch or writes the
 * wah off, and a cancellation ends the latch as well.
 */
#include "plugin/perform/PerfWahStrip.h"

#include <algorithm>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/perform/PerformShared.h"

using namespace iplug::igraphics;

namespace {

constexpr float kHandleInsetX = 8.f;
constexpr float kHandleHalfHeight = 4.f;
constexpr float kHandleEndMargin = 6.f;  // the handle's centre stays this far inside the ends
constexpr int kIdleHandleAlpha = 102;
constexpr const char* kFont = "Jost-Regular";

}  // namespace

// The order must match kEngageIdx = 0 and kPosIdx = 1, since values are addressed by these
// indices.
PerfWahStrip::PerfWahStrip(Vantrel* plug, const IRECT& bounds)
    : LatchedPad(plug, bounds, {fe::kPerfWah, fe::kPerfWahPos}) {}

void PerfWahStrip::OnMouseDown(float, float y, const IMouseMod& mod) {
  if (mod.R || mActive) return;
  mActive = true;
  mTouchId = mod.touchID;
  Place(y);
}

void PerfWahStrip::OnMouseDrag(float, float y, float, float, const IMouseMod& mod) {
  if (mActive && mod.touchID == mTouchId) Place(y);
}

void PerfWahStrip::OnMouseUp(float, float, const IMouseMod& mod) {
  if (!mActive || mod.touchID != mTouchId) return;
  // With the latch on, only the pointer is let go: mEngaged stays true and the parameter stays on.
  if (mLatched) {
    mActive = false;
    SetDirty(false);
    return;
  }
  WriteOff();  // while still active, so PERF WAH = 0 falls inside the press's gesture
  mEngaged = false;
  mActive = false;
  NotifyChange();
}

void PerfWahStrip::OnTouchCancelled(float, float, const IMouseMod& mod) {
  if (!mActive || mod.touchID != mTouchId) return;
  // Sent before CloseGesture, so the off value still belongs to the press's gesture.
  SendValue(0.0, kEngageIdx);
  mActive = false;
  mLatched = false;
  mEngaged = false;
  CloseGesture();
  NotifyChange();
}

void PerfWahStrip::Place(float y) {
  // On a strip 200 points high, a pointer 50 points below the top gives 1 - 0.25 = 0.75. A drag
  // past either end holds at 0 or 1.
  const float pos = 1.f - std::clamp((y - mRECT.T) / mRECT.H(), 0.f, 1.f);
  SendValue(pos, kPosIdx);
  Engage();
}

void PerfWahStrip::SetLatched(bool on) {
  if (mLatched == on) return;
  mLatched = on;
  // Unlatching under a held pointer only clears the flag; the wah then goes off at that pointer's
  // release.
  if (!on && mEngaged && !mActive) {
    WriteOff();
    mEngaged = false;
  }
  NotifyChange();
  SetDirty(false);
}

IRECT PerfWahStrip::HandleRect() const {
  const IRECT& r = mRECT;
  // At position 1 the centre is held 6 points below the top, so the handle's upper edge is 2
  // points inside the strip.
  const float y = std::clamp(r.T + r.H() * (1.f - static_cast<float>(GetValue(kPosIdx))), r.T + kHandleEndMargin,
                             r.B - kHandleEndMargin);
  return IRECT(r.L + kHandleInsetX, y - kHandleHalfHeight, r.R - kHandleInsetX, y + kHandleHalfHeight);
}

void PerfWahStrip::Draw(IGraphics& g) {
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::ThemeOf(mPlug);
  const IRECT& r = mRECT;
  DrawWell(g, r, theme, false);
  g.DrawText(IText(13.f, theme.ink.WithAlpha(229), kFont), "WAH", IRECT(r.L, r.T + 6.f, r.R, r.T + 24.f));
  const IText range(11.f, theme.ink.WithAlpha(140), kFont);
  g.DrawText(range, "2.2k", IRECT(r.L, r.T + 26.f, r.R, r.T + 40.f));
  g.DrawText(range, "350", IRECT(r.L, r.B - 20.f, r.R, r.B - 6.f));
  g.FillRoundRect(mEngaged ? kAmber : kAmber.WithAlpha(kIdleHandleAlpha), HandleRect(), 4.f);
}
