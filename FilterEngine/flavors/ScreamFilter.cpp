/*
 * Steers a high-pass section and the low-pass section after it, and shapes the drive stage.
 * Settings become a corner and a feedback amount per section, then prewarped coefficients that
 * Reset snaps to and Retarget ramps to. Both finish by recomputing hpSolve, because Step consumes
 * a high-pass solve prepared in advance.
 */
#include "FilterEngine/flavors/ScreamFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {
namespace {

// Also the floor under the knob's cutoff in dual mode, which keeps the ratio's divisor above zero.
constexpr double kMinSectionHz = 20.0;
constexpr double kHighPassFeedbackLift = 1.1;

double FeedbackAmount(double res) { return 2.05 * res * res; }

// PadeTanh(c * x) / c, harder on the positive side (c = 2.2 above zero, 1.1 below), in one
// division: the rational taken as x * num / den, since c * x / c is x, and the rail as +-1 / c.
template <class T>
T AsymmetricDriveShape(T x) {
  const T c = Select(x >= 0.0, T(2.2), T(1.1));
  const T u = c * x;
  const auto railed = Abs(u) > kPadeRail;
  const auto [num, den] = PadeTanhTerms(u);
  const T sign = Select(x < 0.0, T(-1.0), T(1.0));
  // A railed lane becomes sign / c, so the output stops near 0.455 above zero and -0.909 below it.
  return Select(railed, sign, num * x) / Select(railed, c, den);
}

void SnapTo(K35Section& s, double g, double k) {
  s.Clear();
  s.g.Snap(g);
  s.k.Snap(k);
}

template <class T>
void RampTo(K35SectionOf<T>& s, double g, double k, int interval) {
  s.g.RampTo(g, interval);
  s.k.RampTo(k, interval);
}

}  // namespace

// In dual mode the sections keep their own corners, moved together by cutoff modulation
// (the modulated cutoff over the knob's own value).
ScreamFilter::SectionTarget ScreamFilter::HighPassTarget() const {
  if (dual) {
    // With hpCutoff at 200 Hz and the knob at 1200, a cutoff modulated to 2400 doubles the corner
    // to 400 Hz.
    const double f = hpCutoff * cutoff / std::max(knobCutoff, kMinSectionHz);
    return {std::clamp(f, kMinSectionHz, 0.45 * fs), FeedbackAmount(hpRes) * kHighPassFeedbackLift};
  }
  // At TYPE 0 the section rests at 20 Hz without feedback; at 0.25 it has half its feedback, and
  // from 0.5 up it has all of it with the corner at the cutoff.
  const double a = std::clamp(2.0 * type, 0.0, 1.0);
  return {LogGlide(kMinSectionHz, cutoff, a), FeedbackAmount(peak) * kHighPassFeedbackLift * a};
}

ScreamFilter::SectionTarget ScreamFilter::LowPassTarget() const {
  if (dual) {
    const double f = cutoff * lpCutoff / std::max(knobCutoff, kMinSectionHz);
    return {std::clamp(f, kMinSectionHz, 0.45 * fs), FeedbackAmount(lpRes)};
  }
  const double b = 2.0 * (type - 0.5);
  // Feedback stays full up to TYPE 0.5, then fades as the corner opens: half is left at 0.75 and
  // none at 1.
  const double k = b < 0 ? FeedbackAmount(peak) : FeedbackAmount(peak) * (1.0 - std::min(1.0, b));
  return {LogGlide(cutoff, std::min(0.45 * fs, 20000.0), b), k};
}

ScreamCoeffs ScreamFilter::Coeffs() const {
  const SectionTarget h = HighPassTarget();
  const SectionTarget l = LowPassTarget();
  return {Prewarp(h.freq, fs), h.k, Prewarp(l.freq, fs), l.k};
}

void ScreamFilter::Reset() {
  hp.highpass = true;
  lp.highpass = false;
  const ScreamCoeffs c = Coeffs();
  SnapTo(hp, c.hpG, c.hpK);
  SnapTo(lp, c.lpG, c.lpK);
  // Has to come last, since the solve is formed from the cleared states, the snapped ramps and the
  // section kind set above.
  hpSolve = hp.UpcomingSolve();
}

template <class T>
void ScreamVoice<T>::Retarget(const ScreamCoeffs& c, int interval) {
  RampTo(hp, c.hpG, c.hpK, interval);
  RampTo(lp, c.lpG, c.lpK, interval);
  // The solve held from the last sample was formed with the old ramps, so it is replaced before
  // the next Step.
  hpSolve = hp.UpcomingSolve();
}

template struct ScreamVoice<double>;
template struct ScreamVoice<LanePair>;

// Only stores the value; the sections follow once Coeffs is next read by UpdateCoeffs or Reset.
void ScreamFilter::SetExtra(PParam p, double v) {
  switch (p) {
    case kCutoff:
      knobCutoff = v;
      break;
    case kScreamDual:
      dual = v > 0.5;
      break;
    case kScreamHpCutoff:
      hpCutoff = v;
      break;
    case kScreamLpCutoff:
      lpCutoff = v;
      break;
    case kScreamHpRes:
      hpRes = v;
      break;
    case kScreamLpRes:
      lpRes = v;
      break;
    default:
      break;
  }
}

double ScreamFilter::DriveShape(double x) const { return AsymmetricDriveShape(x); }

LanePair ScreamFilter::DriveShapeOf(LanePair x) { return AsymmetricDriveShape(x); }

}  // namespace fe
