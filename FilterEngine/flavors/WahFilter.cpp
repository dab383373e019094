#include "FilterEngine/flavors/WahFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {

WahCoeffs WahFilter::Coeffs() const {
  const double d = 1.0 / (12.5 * std::pow(peak, 1.3) + 1.5);
  // The band-pass peak is 1/D; the quarter power keeps loud resonances from jumping out.
  return {Prewarp(cutoff, fs), d, std::pow(d, -0.25)};
}

void WahFilter::Reset() {
  s1 = s2 = 0;
  const WahCoeffs t = Coeffs();
  g.Snap(t.g);
  damp.Snap(t.damp);
  gain.Snap(t.gain);
  level = 0;
}

template <class T>
void WahVoice<T>::Retarget(const WahCoeffs& c, int interval) {
  g.RampTo(c.g, interval);
  damp.RampTo(c.damp, interval);
  gain.RampTo(c.gain, interval);
}

template <class T>
T WahVoice<T>::Step(T x, double type) {
  const T gNow = g.Step();
  const T dampNow = damp.Step();
  const T loud = Min(T(4.0), level * level);
  const T gLoud = gNow * (1 + 0.15 * loud);
  const T dLoud = dampNow * (1 + 0.6 * loud);
  const SvfOutputsOf<T> o = ModulatedSvfStep(x, gLoud, dLoud, s1, s2);
  const T r = dampNow * o.bp;
  level = 0.999 * level + Abs(r) * 0.001 * 1.6;
  const T gainNow = gain.Step();
  const T band = r * gainNow;
  if (type < 0.5) return o.lp * (1 - 2 * type) * 0.45 + band;
  return (2 * type - 1) * 0.5 * o.hp + band;
}

template struct WahVoice<double>;
template struct WahVoice<LanePair>;

namespace {

// A small bias before the tanh makes the shaper asymmetric (even harmonics); subtracting its
// offset and dividing by its slope keeps 0 -> 0 at unit gain.
constexpr double kWahBias = 0.08;
constexpr double kWahOffset = PadeTanh(kWahBias);
constexpr double kWahNorm = 1 - kWahOffset * kWahOffset;

}  // namespace

double WahFilter::DriveShape(double x) const { return (PadeTanh(x + kWahBias) - kWahOffset) / kWahNorm; }

LanePair WahFilter::DriveShapeOf(LanePair x) { return (PadeTanh(x + kWahBias) - kWahOffset) / kWahNorm; }

}  // namespace fe
