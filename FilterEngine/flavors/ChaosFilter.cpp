#include "FilterEngine/flavors/ChaosFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {
namespace {

constexpr double kBiteGlideSeconds = 0.005;

// u / ((u/0.55)^8 + 1)^(1/8): near-linear for small u, a hard limit at +-0.55. Three square
// roots take the eighth root without a transcendental call per sample. Both clippers sit on
// the recursive path.
constexpr double kClipScale = 1.0 / 0.55;

// (u/0.55)^8; the clipper divides u by the eighth root of this plus 1.
template <class T>
T ClipPower(T u) {
  const T y = u * kClipScale;
  const T y2 = y * y;
  const T y4 = y2 * y2;
  return y4 * y4;
}

template <class T>
T EighthRoot(T z) {
  return Sqrt(Sqrt(Sqrt(z)));
}

}  // namespace

ChaosCoeffs ChaosFilter::Coeffs() const {
  const double threshold = 0.9 - 0.2 * bite.value;
  const double over = (peak - threshold) / (1 - threshold);
  const double excess = over < 0 ? 0.0 : std::min(1.0, over);
  const double q = 1 - (0.8 * peak + 0.2) * peak;
  const double k = 2 * q * q - (0.35 + 0.65 * bite.value) * excess * excess;
  const double g = Prewarp(cutoff, fs) * (1 + 0.035 * excess);
  const double mix = std::clamp((type - 0.4) / 0.2, 0.0, 1.0);
  return {g, k, mix};
}

ChaosCoeffsOf<LanePair> ChaosFilter::PairCoeffs(const ChaosFilter& left, const ChaosFilter& right) {
  const ChaosCoeffs l = left.Coeffs(), r = right.Coeffs();
  return {LanePair(l.g, r.g), LanePair(l.k, r.k), LanePair(l.mix, r.mix)};
}

// The bite glides once per coefficient update.
void ChaosFilter::OnCoeffInterval() { bite.coef = OnePoleCoef(kBiteGlideSeconds, fs / coeffInterval); }

void ChaosFilter::Reset() {
  bite.Snap(bite.target);
  OnCoeffInterval();
  s1 = s2Early = lpNum = 0;
  r1 = r2Num = root = 1;
  dampMul = 1;
  const ChaosCoeffs t = Coeffs();
  g.Snap(t.g);
  k.Snap(t.k);
  mix.Snap(t.mix);
}

template <class T>
void ChaosVoice<T>::Retarget(const ChaosCoeffsOf<T>& c, int interval) {
  g.RampTo(c.g, interval);
  k.RampTo(c.k, interval);
  mix.RampTo(c.mix, interval);
}

void ChaosFilter::SetExtra(PParam p, double v) {
  if (p == kChaosBite) bite.target = std::clamp(v, 0.0, 1.0);
}

// The second integrator's state s2 and clipper ratio r2 are kept as s2Early + lpNum / root
// and r2Num / root: `root` is the last and slowest value of a sample, and this form lets the
// next sample divide once by it, in the loop solve, instead of twice in a row.
template <class T>
T ChaosVoice<T>::Step(T x) {
  const T gNow = g.Step();
  const T kNow = k.Step();
  const T mixNow = mix.Step();
  const T a1 = r1 * gNow;
  const T kk = kNow * dampMul;
  // hp = (x - (kk + a2) s1 - s2) / (1 + kk a1 + a1 a2) with a2 = g r2, over `root`.
  const T hp =
      (root * (x - kk * s1 - s2Early) - (gNow * r2Num * s1 + lpNum)) / (root * (1 + kk * a1) + a1 * gNow * r2Num);
  const T v = hp * gNow;
  const T s2 = s2Early + lpNum / root;

  const T u1 = s1 + v;
  const T power1 = ClipPower(u1) + 1;
  const T root1 = EighthRoot(power1);
  r1 = 1 / root1;
  const T bp = u1 * r1;
  s1 = v + bp;

  // The second clipper's input u2 = s2 + g bp is num2 / root1. Its root argument, scaled by
  // root1^8 = power1, needs no division: the clipped output num2 / root and the ratio
  // root1 / root follow from one eighth root.
  const T num2 = s2 * root1 + gNow * u1;
  root = EighthRoot(ClipPower(num2) + power1);
  const T w = gNow * bp;
  r2Num = root1;
  lpNum = num2;
  s2Early = w;
  const T lp = num2 / root;

  dampMul = 1 + 0.3 * Min(T(1.0), bp * bp);
  return (1 - mixNow) * lp + mixNow * bp;
}

template struct ChaosVoice<double>;
template struct ChaosVoice<LanePair>;

double ChaosFilter::DriveShape(double x) const {
  const double steep = 1 + 2 * bite.value;
  return PadeTanh(steep * x) / steep;
}

LanePair ChaosFilter::DriveShapeOf(const ChaosFilter& right, LanePair x) const {
  const LanePair steep(1 + 2 * bite.value, 1 + 2 * right.bite.value);
  return PadeTanh(steep * x) / steep;
}

}  // namespace fe
