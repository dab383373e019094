/*
 * Sweeps a cutoff and resonance pair from one pointer, and can commit the swept point to the
 * current flavour's own parameters. Place sends both coordinates, engages the pad and feeds the
 * trail; Release writes the engage parameter off and starts the marker's glide back to the ghost,
 * which marks where those parameters stand. Commit ends the engagement early and, if a pointer is
 * still down, sets mSuppressed so that the rest of that press is ignored. Times recorded by these
 * steps drive the drawing, and IsDirty keeps frames coming until the glide and the trail have run
 * out.
 */
#include "plugin/perform/PerfXYPad.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/XYTarget.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"

using namespace iplug::igraphics;

namespace {

constexpr double kMinHz = 20.0;
constexpr double kSweepRatio = 1000.0;  // 20 Hz at the left edge to 20 kHz at the right
// The natural logarithm of kSweepRatio; the two must change together, or the ghost and Commit
// would disagree about where a frequency lies.
constexpr double kLnSweepRatio = 6.907755278982137;
constexpr float kTrailMinStep = 6.f;  // points the pointer must move before a new trail point
constexpr float kTrailDotRadius = 4.f;
constexpr float kGhostRadius = 8.25f;
constexpr float kGhostArcDeg = 25.f;
constexpr int kGhostArcs = 8;
constexpr float kMarkerFillRadius = 15.f;
constexpr float kMarkerRingRadius = 14.f;
constexpr int kMarkerFillAlpha = 71;
constexpr const char* kFont = "Jost-Regular";

// Looked up afresh at each call, because the target parameters depend on the flavour selected at
// that moment.
fe::XYTarget TargetOf(const Vantrel& plug) {
  const int flavor = static_cast<int>(plug.GetParam(fe::kFlavor)->Value());
  return fe::XYTargetOf(flavor, [&plug](fe::PParam param) { return plug.GetParam(param)->Value(); });
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

PerfXYPad::PerfXYPad(Vantrel* plug, const IRECT& bounds)
    : LatchedPad(plug, bounds, {fe::kPerfXY, fe::kPerfX, fe::kPerfY}) {}

double PerfXYPad::Plain(fe::PParam param) const { return mPlug->GetParam(param)->Value(); }

void PerfXYPad::OnMouseDown(float x, float y, const IMouseMod& mod) {
  if (mod.R || mActive) return;
  // After a commit, the pointer that was down stays ignored until it lifts. A different pointer
  // takes the pad over, and replacing mTouchId makes the old pointer's later events fail the id
  // checks.
  if (mSuppressed) {
    if (mod.touchID == mTouchId) return;
    mSuppressed = false;
  }
  mActive = true;
  mTouchId = mod.touchID;
  mFading = false;
  mTrailCount = 0;
  Place(x, y);
}

void PerfXYPad::OnMouseDrag(float x, float y, float, float, const IMouseMod& mod) {
  if (mActive && mod.touchID == mTouchId) Place(x, y);
}

void PerfXYPad::OnMouseUp(float, float, const IMouseMod& mod) {
  // Commit has already written the parameter off, so this lift just ends the suppression.
  if (mSuppressed && mod.touchID == mTouchId) {
    mSuppressed = false;
    return;
  }
  if (!mActive || mod.touchID != mTouchId) return;
  // The latch keeps the pad engaged at the last position; only the pointer is let go.
  if (mLatched) {
    mActive = false;
    SetDirty(false);
    return;
  }
  Release(true);  // while still active, so PERF XY = 0 falls inside the press's gesture
  mActive = false;
  NotifyChange();
}

void PerfXYPad::OnTouchCancelled(float, float, const IMouseMod& mod) {
  if (mod.touchID != mTouchId) return;
  // The gesture opened at the press is still open after a commit, so it is closed here although
  // there is no value left to write.
  if (mSuppressed) {
    mSuppressed = false;
    CloseGesture();
  } else if (mActive) {
    // Comes before mActive is cleared, because WriteOff uses that flag to keep the 0 inside the
    // press's gesture.
    Release(true);
    mActive = false;
    mLatched = false;
    CloseGesture();
    NotifyChange();
  }
}

void PerfXYPad::Place(float x, float y) {
  // On a pad 300 points wide, a pointer 75 points from the left edge gives 0.25. The vertical axis
  // is flipped so that the top is 1, and positions outside the pad stick to its edge.
  const float nx = Clamp01((x - mRECT.L) / mRECT.W());
  const float ny = Clamp01(1.f - (y - mRECT.T) / mRECT.H());
  SendValue(nx, kXIdx);
  SendValue(ny, kYIdx);
  Engage();
  PushTrail(nx, ny);
}

// Adds a point to a ring buffer in which mTrailHead is the next slot to write and the newest point
// lies one slot behind it.
void PerfXYPad::PushTrail(float nx, float ny) {
  if (mTrailCount > 0) {
    // Adding kTrailSize keeps the index from going negative when the head is at slot 0.
    const TrailPoint& newest = mTrail[(mTrailHead + kTrailSize - 1) % kTrailSize];
    const float dx = mRECT.W() * (nx - newest.x), dy = mRECT.H() * (ny - newest.y);
    // Measured in points rather than pad fractions, so the spacing is the same on both axes. A
    // move of 4 by 4 gives 32, below 36, and is dropped; 5 by 4 gives 41 and is kept.
    if (dx * dx + dy * dy < kTrailMinStep * kTrailMinStep) return;
  }
  mTrail[mTrailHead] = {nx, ny, PerfNow(*this)};
  mTrailHead = (mTrailHead + 1) % kTrailSize;
  // The count stops at the buffer's size; from then on each new point overwrites the oldest.
  mTrailCount = std::min(mTrailCount + 1, kTrailSize);
}

// Ends the engagement but leaves mActive to the caller, who must clear it afterwards because
// WriteOff reads it. WriteOff changes just the engage value, so the X and Y read here are still
// the last pointer position, from which the glide starts.
void PerfXYPad::Release(bool keepGhost) {
  WriteOff();
  mEngaged = false;
  mFading = keepGhost;
  if (keepGhost) {
    mFadeFromX = static_cast<float>(GetValue(kXIdx));
    mFadeFromY = static_cast<float>(GetValue(kYIdx));
    mFadeStart = PerfNow(*this);
  } else {
    mTrailCount = 0;
  }
  SetDirty(false);
}

void PerfXYPad::SetLatched(bool on) {
  if (mLatched == on) return;
  mLatched = on;
  // While a pointer holds the pad, unlatching changes only the flag, and the pad is released when
  // that pointer lifts.
  if (!on && mEngaged && !mActive) Release(true);
  NotifyChange();
  SetDirty(false);
}

fe::PParam PerfXYPad::CutoffTarget() const { return TargetOf(*mPlug).cutoff; }

fe::PParam PerfXYPad::ResonanceTarget() const { return TargetOf(*mPlug).resonance; }

void PerfXYPad::Commit() {
  // An idle pad has no swept point to commit, so its stored X and Y are left unused.
  if (!mEngaged) return;
  const double x = GetValue(kXIdx), y = GetValue(kYIdx);
  // An exponential sweep, so equal distances are equal frequency ratios: x = 0.5 gives 20 *
  // sqrt(1000), about 632 Hz.
  const double hz = kMinHz * std::pow(kSweepRatio, x);
  const fe::XYTarget target = TargetOf(*mPlug);
  if (target.dual) {
    // The dual flavours keep their two cutoffs' ratio; the first lands on the pad's frequency.
    const double ratio = hz / std::max(Plain(target.cutoff), kMinHz);
    // The ratio is fixed before this write changes the cutoff it came from. With cutoffs at 500
    // and 1000 Hz and the pad at 2000 Hz it is 4, giving 2000 and 4000 Hz.
    SendGesture(mPlug, target.cutoff, Plain(target.cutoff) * ratio, true);
    SendGesture(mPlug, target.partnerCutoff, Plain(target.partnerCutoff) * ratio, true);
    SendGesture(mPlug, target.resonance, y, true);
    SendGesture(mPlug, target.partnerResonance, y, true);
  } else {
    SendGesture(mPlug, target.cutoff, hz, true);
    SendGesture(mPlug, target.resonance, y, true);
  }
  // Still sees mActive as it was, so the 0 joins the open press if there is one and otherwise gets
  // its own gesture.
  WriteOff();
  mEngaged = false;
  ForgetGesture();
  SetDirty(false);
  // Must read mActive before the next line clears it. mTouchId is kept, so the pointer's lift or
  // cancellation can still be matched.
  mSuppressed = mActive;  // a pointer still down stops driving the pad until it lifts
  mActive = false;
  mLatched = false;
  NotifyChange();
  // Requested last, once the target values are written and the pad is idle.
  mPlug->RequestCommitXY();
}

void PerfXYPad::ForgetGesture() {
  mFading = false;
  mTrailCount = 0;
}

bool PerfXYPad::IsDirty() {
  // Runs first because it may notice an outside release, and ForgetGesture then clears the fade
  // and trail tested below.
  const bool dirty = LatchedPad::IsDirty();
  if (mFading && PerfElapsedMs(mFadeStart, PerfNow(*this)) >= kGlideMs) {
    ForgetGesture();
    // One more frame is needed to draw the pad without the marker.
    return true;
  }
  if (dirty || mFading) return true;
  // Keeps the dots fading while the pointer rests. Checking the newest point is enough, since the
  // older ones expire before it.
  return mTrailCount > 0 && TrailVisible();
}

// Needs at least one trail point, which the caller checks; otherwise the slot it reads holds no
// current point.
bool PerfXYPad::TrailVisible() const {
  const TrailPoint& newest = mTrail[(mTrailHead + kTrailSize - 1) % kTrailSize];
  return PerfElapsedMs(newest.t, PerfNow(*this)) < kTrailLifeMs;
}

// The inverse of the mapping in Commit: 632 Hz gives ln(31.6) / ln(1000) = 0.5. The floor at
// kMinHz keeps the logarithm defined and puts lower cutoffs at the left edge.
void PerfXYPad::Ghost(float& x, float& y) const {
  const double cutoff = std::max(Plain(CutoffTarget()), kMinHz);
  x = Clamp01(static_cast<float>(std::log(cutoff / kMinHz) / kLnSweepRatio));
  y = Clamp01(static_cast<float>(Plain(ResonanceTarget())));
}

void PerfXYPad::Draw(IGraphics& g) {
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::ThemeOf(mPlug);
  const PerfClock::time_point now = PerfNow(*this);
  DrawWell(g, mRECT, theme, true);
  DrawLabels(g, theme.ink);
  DrawGhostRing(g, theme.ink);
  DrawTrail(g, now);
  DrawMarker(g, now);
}

void PerfXYPad::DrawLabels(IGraphics& g, const IColor& ink) {
  const IRECT& r = mRECT;
  g.DrawText(IText(13.f, ink.WithAlpha(229), kFont, EAlign::Near), "XY SWEEP",
             IRECT(r.L + 10.f, r.T + 6.f, r.R - 10.f, r.T + 24.f));

  const IColor axis = ink.WithAlpha(140);
  const IText cutoffText(11.f, axis, kFont, EAlign::Near);
  IRECT cutoff(r.L + 10.f, r.B - 22.f, r.R - 10.f, r.B - 6.f);
  g.DrawText(cutoffText, "cutoff", cutoff);
  // MeasureText shrinks the rectangle to the text, so the arrow can be placed right after the
  // word.
  g.MeasureText(cutoffText, "cutoff", cutoff);
  const float x0 = cutoff.R + 4.f, ym = cutoff.MH();
  g.DrawLine(axis, x0, ym, x0 + 9.f, ym);
  g.DrawLine(axis, x0 + 9.f, ym, x0 + 6.f, ym - 3.f);
  g.DrawLine(axis, x0 + 9.f, ym, x0 + 6.f, ym + 3.f);

  const IText peakText(11.f, axis, kFont, EAlign::Far);
  IRECT peak(r.L + 10.f, r.T + 8.f, r.R - 8.f, r.T + 24.f);
  g.DrawText(peakText, "peak", peak);
  g.MeasureText(peakText, "peak", peak);
  const float xa = peak.L - 7.f, yb = peak.MH() + 4.5f;
  g.DrawLine(axis, xa, yb, xa, yb - 9.f);
  g.DrawLine(axis, xa, yb - 9.f, xa - 3.f, yb - 6.f);
  g.DrawLine(axis, xa, yb - 9.f, xa + 3.f, yb - 6.f);
}

// A dashed ring: eight short arcs, one every 45 degrees.
void PerfXYPad::DrawGhostRing(IGraphics& g, const IColor& ink) {
  float gx = 0.f, gy = 0.f;
  Ghost(gx, gy);
  const IColor ring = ink.WithAlpha(153);
  for (int i = 0; i < kGhostArcs; ++i) {
    const float from = 45.f * static_cast<float>(i);
    // Each arc covers 25 of its 45 degrees, which leaves gaps of 20.
    g.DrawArc(ring, PixelX(gx), PixelY(gy), kGhostRadius, from, from + kGhostArcDeg, nullptr, 1.5f);
  }
}

// Oldest first, each dot fainter with its rank and its age.
void PerfXYPad::DrawTrail(IGraphics& g, PerfClock::time_point now) {
  for (int i = 0; i < mTrailCount; ++i) {
    // Counts back from the head to the oldest point; the added multiple of the size keeps the
    // operand positive before the remainder.
    const TrailPoint& p = mTrail[(mTrailHead - mTrailCount + i + 2 * kTrailSize) % kTrailSize];
    const int rank = i - mTrailCount + kTrailSize;  // 5 for the newest point
    const double age = std::min(PerfElapsedMs(p.t, now) / kTrailLifeMs, 1.0);
    // A fresh newest dot, rank 5, starts at 0.8 and is at 0.4 halfway through its life; rank 0
    // starts at 0.1. Ranks count back from the newest, so a short trail is as bright at its tip as
    // a full one.
    const double alpha = (0.14 * rank + 0.1) * (1.0 - age);
    if (alpha > 0.0)
      g.FillCircle(kAmber.WithAlpha(static_cast<int>(std::min(alpha, 1.0) * 255.0)), PixelX(p.x), PixelY(p.y),
                   kTrailDotRadius);
  }
}

// On the pointer while engaged; after a release it glides to the ghost with an ease-out.
void PerfXYPad::DrawMarker(IGraphics& g, PerfClock::time_point now) {
  float mx = 0.f, my = 0.f;
  if (mEngaged) {
    mx = static_cast<float>(GetValue(kXIdx));
    my = static_cast<float>(GetValue(kYIdx));
  } else if (mFading) {
    float gx = 0.f, gy = 0.f;
    // Read again at each frame, so the glide ends on the ghost even if the target parameters
    // change on the way.
    Ghost(gx, gy);
    const float t = static_cast<float>(std::min(PerfElapsedMs(mFadeStart, now) / kGlideMs, 1.0));
    // Fast at first, then slowing: halfway through the time, e is 1 - 0.25 = 0.75 of the distance.
    const float e = 1.f - (1.f - t) * (1.f - t);
    mx = mFadeFromX + e * (gx - mFadeFromX);
    my = mFadeFromY + e * (gy - mFadeFromY);
  } else {
    return;
  }
  g.FillCircle(kAmber.WithAlpha(kMarkerFillAlpha), PixelX(mx), PixelY(my), kMarkerFillRadius);
  g.DrawCircle(kAmber, PixelX(mx), PixelY(my), kMarkerRingRadius, nullptr, 2.f);
}
