#include "FilterEngine/flavors/ChaosFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

// u / ((u/0.55)^8 + 1)^(1/8): near-linear for small u, a hard limit at +-0.55.
// Three square roots take the eighth root without a transcendental call per sample. The ratio
// value / u is the root's reciprocal, so one division serves both, and it is exactly 1 where
// |u| is too small for the quotient to mean anything. Both clippers sit on the recursive path.
// `value` is the clipped sample, `ratio` value / u, the linearised gain of the clipper.
template <class T>
ShapedOf<T> Clip(T u) {
  const T y = u * (1.0 / 0.55);
  const T y2 = y * y;
  const T y4 = y2 * y2;
  const T ratio = 1.0 / Sqrt(Sqrt(Sqrt(y4 * y4 + 1)));
  return {u * ratio, ratio};
}

}  // namespace

ChaosCoeffs ChaosFilter::Coeffs() const {
  const double threshold = 0.9 - 0.2 * bite;
  const double over = (peak - threshold) / (1 - threshold);
  const double excess = over < 0 ? 0.0 : std::min(1.0, over);
  const double q = 1 - (0.8 * peak + 0.2) * peak;
  const double k = 2 * q * q - (0.35 + 0.65 * bite) * excess * excess;
  const double g = Prewarp(cutoff, fs) * (1 + 0.035 * excess);
  const double mix = std::clamp((type - 0.4) / 0.2, 0.0, 1.0);
  return {g, k, mix};
}

ChaosCoeffsOf<LanePair> ChaosFilter::PairCoeffs(const ChaosFilter& left, const ChaosFilter& right) {
  const ChaosCoeffs l = left.Coeffs(), r = right.Coeffs();
  return {LanePair(l.g, r.g), LanePair(l.k, r.k), LanePair(l.mix, r.mix)};
}

void ChaosFilter::OnCoeffInterval() { biteCoef = 1 - std::exp(-coeffInterval / (0.005 * fs)); }

void ChaosFilter::Reset() {
  bite = biteTarget;
  OnCoeffInterval();
  s1 = s2 = 0;
  r1 = r2 = 1;
  dampMul = 1;
  const ChaosCoeffs t = Coeffs();
  g = t.g;
  k = t.k;
  mix = t.mix;
  gInc = kInc = mixInc = 0;
}

template <class T>
void ChaosVoice<T>::Retarget(const ChaosCoeffsOf<T>& c, int interval) {
  gInc = RampIncrement(g, c.g, interval);
  kInc = RampIncrement(k, c.k, interval);
  mixInc = RampIncrement(mix, c.mix, interval);
}

void ChaosFilter::SetExtra(PParam p, double v) {
  if (p == kChaosBite) biteTarget = std::clamp(v, 0.0, 1.0);
}

template <class T>
T ChaosVoice<T>::Step(T x) {
  g += gInc;
  k += kInc;
  mix += mixInc;
  const T a1 = r1 * g;
  const T a2 = r2 * g;
  const T kk = k * dampMul;
  const T hp = (x - (kk + a2) * s1 - s2) / (1 + kk * a1 + a1 * a2);
  const T v = hp * g;

  const T u1 = s1 + v;
  const ShapedOf<T> first = Clip(u1);
  const T bp = first.value;
  r1 = first.ratio;
  s1 = v + bp;

  const T w = g * bp;
  const T u2 = s2 + w;
  const ShapedOf<T> second = Clip(u2);
  const T lp = second.value;
  r2 = second.ratio;
  s2 = w + lp;

  dampMul = 1 + 0.3 * Min(T(1.0), bp * bp);
  return (1 - mix) * lp + mix * bp;
}

template struct ChaosVoice<double>;
template struct ChaosVoice<LanePair>;

double ChaosFilter::DriveShape(double x) const {
  const double steep = 1 + 2 * bite;
  return PadeTanh(steep * x) / steep;
}

LanePair ChaosFilter::DriveShapeOf(const ChaosFilter& right, LanePair x) const {
  const LanePair steep(1 + 2 * bite, 1 + 2 * right.bite);
  return PadeTanh(steep * x) / steep;
}

}  // namespace fe
