#include "FilterEngine/flavors/SandFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {
namespace {

// PadeTanh(z) / 1.5 with the 1.5 folded into the approximant's denominator: one division instead
// of two on the filter's recursive path, which passes through two of these shapers per sample.
constexpr double SoftenedTanh(double z) {
  if (z < -kPadeRail) return -1.0 / 1.5;
  if (z > kPadeRail) return 1.0 / 1.5;
  const auto [num, den] = PadeTanhTerms(z);
  return (num * z) / (den * 1.5);
}

// The offset's own output, removed so that silence stays exactly silence: computed by the same
// function, so it cancels to the last bit.
constexpr double kShaperZero = SoftenedTanh(1.5 * 0.0125);

// The same on a channel pair: the rational on both lanes, then the rails where they apply.
LanePair SoftenedTanh(LanePair z) {
  const auto [num, den] = PadeTanhTerms(z);
  const LanePair inside = (num * z) / (den * 1.5);
  return Select(z < -kPadeRail, LanePair(-1.0 / 1.5), Select(z > kPadeRail, LanePair(1.0 / 1.5), inside));
}

template <class T>
T OffsetShaper(T u) {
  return SoftenedTanh(1.5 * (u + 0.0125)) - kShaperZero;
}

}  // namespace

SandCoeffs SandFilter::Coeffs() const {
  const double f = std::pow(peak, 1.8);
  return {Prewarp(cutoff, fs), 1.4 * (1.0 - f) + 0.035 * f};
}

void SandFilter::Reset() {
  s1 = s2 = 0;
  r1 = r2 = 1;
  const SandCoeffs t = Coeffs();
  g.Snap(t.g);
  damp.Snap(t.damp);
}

template <class T>
void SandVoice<T>::Retarget(const SandCoeffs& c, int interval) {
  g.RampTo(c.g, interval);
  damp.RampTo(c.damp, interval);
}

template <class T>
T SandVoice<T>::Step(T x, double type) {
  const T gNow = g.Step();
  const T dampNow = damp.Step();
  const T hp = (x - (dampNow + r2 * gNow) * s1 - s2) / (1.0 + dampNow * r1 * gNow + r1 * gNow * r2 * gNow);
  const T a = OffsetShaper(hp);
  const T bp = gNow * a + s1;
  s1 = 2.0 * bp - s1;
  const T c = OffsetShaper(bp);
  const T lp = gNow * c + s2;
  s2 = 2.0 * lp - s2;
  r1 = LinearisedRatio(a, hp);
  r2 = LinearisedRatio(c, bp);
  const T h = x - dampNow * bp - lp;
  return std::min(1.0, 2.0 * (1.0 - type)) * lp + std::min(1.0, 2.0 * type) * h;
}

template struct SandVoice<double>;
template struct SandVoice<LanePair>;

double SandFilter::DriveShape(double x) const { return OffsetShaper(x); }

LanePair SandFilter::DriveShapeOf(LanePair x) { return OffsetShaper(x); }

}  // namespace fe
