#include "FilterEngine/flavors/SandFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

// PadeTanh(z) / 1.5 with the 1.5 folded into the approximant's denominator: one division instead
// of two on the filter's recursive path, which passes through two of these shapers per sample.
constexpr double SoftenedTanh(double z) {
  if (z < -4.97) return -1.0 / 1.5;
  if (z > 4.97) return 1.0 / 1.5;
  const double b = z * z;
  const double b2 = b * b;
  const double num = (17325.0 * b + 135135.0) + (378.0 + b) * b2;
  const double den = (62370.0 * b + 135135.0) + (28.0 * b + 3150.0) * b2;
  return (num * z) / (den * 1.5);
}

// The offset's own output, removed so that silence stays exactly silence: computed by the same
// function, so it cancels to the last bit.
constexpr double kShaperZero = SoftenedTanh(1.5 * 0.0125);

double OffsetShaper(double u) { return SoftenedTanh(1.5 * (u + 0.0125)) - kShaperZero; }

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
