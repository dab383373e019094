#include "FilterEngine/flavors/WahFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {

WahFilter::Targets WahFilter::ComputeTargets() const {
  const double d = 1.0 / (12.5 * std::pow(peak, 1.3) + 1.5);
  // The band-pass peak is 1/D; the quarter power keeps loud resonances from jumping out.
  return {Prewarp(cutoff, fs), d, std::pow(d, -0.25)};
}

void WahFilter::Reset() {
  s1 = s2 = 0;
  const Targets t = ComputeTargets();
  g = t.g;
  damp = t.damp;
  gain = t.gain;
  gInc = dampInc = gainInc = 0;
  level = 0;
}

void WahFilter::UpdateCoeffs() {
  const Targets t = ComputeTargets();
  gInc = RampIncrement(g, t.g, coeffInterval);
  dampInc = RampIncrement(damp, t.damp, coeffInterval);
  gainInc = RampIncrement(gain, t.gain, coeffInterval);
}

double WahFilter::Process(double x) {
  g += gInc;
  damp += dampInc;
  const double loud = std::min(4.0, level * level);
  const double gLoud = g * (1 + 0.15 * loud);
  const double dLoud = damp * (1 + 0.6 * loud);
  const SvfOutputs o = ModulatedSvfStep(x, gLoud, dLoud, s1, s2);
  const double r = damp * o.bp;
  level = 0.999 * level + std::abs(r) * 0.001 * 1.6;
  gain += gainInc;
  const double band = r * gain;
  if (type < 0.5) return o.lp * (1 - 2 * type) * 0.45 + band;
  return (2 * type - 1) * 0.5 * o.hp + band;
}

double WahFilter::DriveShape(double x) const {
  // A small bias before the tanh makes the shaper asymmetric (even harmonics);
  // subtracting its offset and dividing by its slope keeps 0 -> 0 at unit gain.
  static const double kOffset = PadeTanh(0.08);
  static const double kNorm = 1 - kOffset * kOffset;
  return (PadeTanh(x + 0.08) - kOffset) / kNorm;
}

}  // namespace fe
