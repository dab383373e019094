#include "FilterEngine/flavors/SandFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

// The offset's own output, removed so that silence stays exactly silence: computed by the same
// approximant, so it cancels to the last bit.
constexpr double kShaperZero = PadeTanh(1.5 * 0.0125) / 1.5;

double OffsetShaper(double u) { return PadeTanh(1.5 * (u + 0.0125)) / 1.5 - kShaperZero; }

}  // namespace

SandFilter::Targets SandFilter::ComputeTargets() const {
  const double f = std::pow(peak, 1.8);
  return {Prewarp(cutoff, fs), 1.4 * (1.0 - f) + 0.035 * f};
}

void SandFilter::Reset() {
  s1 = s2 = 0;
  r1 = r2 = 1;
  const Targets t = ComputeTargets();
  g = t.g;
  damp = t.damp;
  gInc = dampInc = 0;
}

void SandFilter::UpdateCoeffs() {
  const Targets t = ComputeTargets();
  gInc = RampIncrement(g, t.g, coeffInterval);
  dampInc = RampIncrement(damp, t.damp, coeffInterval);
}

double SandFilter::Process(double x) {
  g += gInc;
  damp += dampInc;
  const double hp =
      (x - (damp + r2 * g) * s1 - s2) / (1.0 + damp * r1 * g + r1 * g * r2 * g);
  const double a = OffsetShaper(hp);
  const double bp = g * a + s1;
  s1 = 2.0 * bp - s1;
  const double c = OffsetShaper(bp);
  const double lp = g * c + s2;
  s2 = 2.0 * lp - s2;
  r1 = LinearisedRatio(a, hp);
  r2 = LinearisedRatio(c, bp);
  const double h = x - damp * bp - lp;
  return std::min(1.0, 2.0 * (1.0 - type)) * lp + std::min(1.0, 2.0 * type) * h;
}

double SandFilter::DriveShape(double x) const { return OffsetShaper(x); }

}  // namespace fe
