#include "FilterEngine/flavors/ChaosFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

struct Clipped {
  double value;
  double ratio;  // value / u, the linearised gain of the clipper
};

// u / ((u/0.55)^8 + 1)^(1/8): near-linear for small u, a hard limit at +-0.55.
// Three square roots take the eighth root without a transcendental call per sample. The ratio
// value / u is the root's reciprocal, so one division serves both, and it is exactly 1 where
// |u| is too small for the quotient to mean anything. Both clippers sit on the recursive path.
Clipped Clip(double u) {
  const double y = u * (1.0 / 0.55);
  const double y2 = y * y;
  const double y4 = y2 * y2;
  const double ratio = 1.0 / std::sqrt(std::sqrt(std::sqrt(y4 * y4 + 1)));
  return {u * ratio, ratio};
}

}  // namespace

ChaosFilter::Targets ChaosFilter::ComputeTargets() const {
  const double threshold = 0.9 - 0.2 * bite;
  const double over = (peak - threshold) / (1 - threshold);
  const double excess = over < 0 ? 0.0 : std::min(1.0, over);
  const double q = 1 - (0.8 * peak + 0.2) * peak;
  const double k = 2 * q * q - (0.35 + 0.65 * bite) * excess * excess;
  const double g = Prewarp(cutoff, fs) * (1 + 0.035 * excess);
  const double mix = std::clamp((type - 0.4) / 0.2, 0.0, 1.0);
  return {g, k, mix};
}

void ChaosFilter::OnCoeffInterval() {
  biteCoef = 1 - std::exp(-coeffInterval / (0.005 * fs));
}

void ChaosFilter::Reset() {
  bite = biteTarget;
  OnCoeffInterval();
  s1 = s2 = 0;
  r1 = r2 = 1;
  dampMul = 1;
  const Targets t = ComputeTargets();
  g = t.g;
  k = t.k;
  mix = t.mix;
  gInc = kInc = mixInc = 0;
}

void ChaosFilter::UpdateCoeffs() {
  bite += (biteTarget - bite) * biteCoef;
  const Targets t = ComputeTargets();
  gInc = RampIncrement(g, t.g, coeffInterval);
  kInc = RampIncrement(k, t.k, coeffInterval);
  mixInc = RampIncrement(mix, t.mix, coeffInterval);
}

void ChaosFilter::SetExtra(PParam p, double v) {
  if (p == kChaosBite) biteTarget = std::clamp(v, 0.0, 1.0);
}

double ChaosFilter::Process(double x) {
  g += gInc;
  k += kInc;
  mix += mixInc;
  const double a1 = r1 * g;
  const double a2 = r2 * g;
  const double kk = k * dampMul;
  const double hp = (x - (kk + a2) * s1 - s2) / (1 + kk * a1 + a1 * a2);
  const double v = hp * g;

  const double u1 = s1 + v;
  const Clipped first = Clip(u1);
  const double bp = first.value;
  r1 = first.ratio;
  s1 = v + bp;

  const double w = g * bp;
  const double u2 = s2 + w;
  const Clipped second = Clip(u2);
  const double lp = second.value;
  r2 = second.ratio;
  s2 = w + lp;

  dampMul = 1 + 0.3 * std::min(1.0, bp * bp);
  return (1 - mix) * lp + mix * bp;
}

double ChaosFilter::DriveShape(double x) const {
  const double steep = 1 + 2 * bite;
  return PadeTanh(steep * x) / steep;
}

}  // namespace fe
