/*
 * Runs a four-pole ladder whose feedback loop is solved in closed form for each sample, with no
 * iteration. Coeffs turns the settings into targets, which Reset takes at once and Retarget glides
 * to. Step advances the ramps and leaves behind the states and feedback ratio its next call starts
 * from.
 */
#include "FilterEngine/flavors/LiquidFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {

double LiquidFilter::KTarget() const {
  const double p = peak;
  // Gives k = 0 at peak 0 and 4.6 at peak 1; at peak 0.5, q is 0.8 and k about 1.66.
  const double q = 1.0 - p * p * (0.4 * p + 0.6);
  return 4.6 * (1.0 - q * q);
}

// Low-pass y4 -> band-pass 2*y1 - 2*y2 at TYPE 0.5 -> high-pass u - 2*y1 + y2 at TYPE 1.
LiquidCoeffs LiquidFilter::Coeffs() const {
  static constexpr LadderTaps kLowPass{0.0, 0.0, 0.0, 0.0, 1.0};
  static constexpr LadderTaps kBandPass{0.0, 2.0, -2.0, 0.0, 0.0};
  static constexpr LadderTaps kHighPass{1.0, -2.0, 1.0, 0.0, 0.0};
  return {Prewarp(cutoff, fs), KTarget(), MorphTaps(kLowPass, kBandPass, kHighPass, type)};
}

void LiquidFilter::Reset() {
  s1 = s2 = s3 = s4 = 0;
  fbRatio = 1;
  const LiquidCoeffs c = Coeffs();
  g.Snap(c.g);
  k.Snap(c.k);
  mix.Set(c.mix);
}

template <class T>
void LiquidVoice<T>::Retarget(const LiquidCoeffs& c, int interval) {
  g.RampTo(c.g, interval);
  k.RampTo(c.k, interval);
  mix.Set(c.mix);
}

template <class T>
T LiquidVoice<T>::Step(T x) {
  const T gNow = g.Step();
  const T kNow = k.Step();
  const T G = gNow / (1.0 + gNow);
  const T o = 1.0 - G;
  const T G2 = G * G;
  // The share of y4 owed to the states alone. The input adds G2 * G2 * u, which lets u be solved
  // directly.
  const T ladderFree = o * (G2 * G * s1 + G2 * s2 + G * s3 + s4);
  const T loop = fbRatio * kNow;
  // The input gain makes up most of the pass-band loss that the feedback causes.
  const T u = ((1.0 + 0.85 * kNow) * x - loop * ladderFree) / (1.0 + loop * G2 * G2);
  const T y1 = OnePoleStep(u, G, s1);
  const T y2 = OnePoleStep(y1, G, s2);
  const T y3 = OnePoleStep(y2, G, s3);
  const T y4 = OnePoleStep(y3, G, s4);
  const T d = kNow * y4;
  // The saturation is known only after y4, so its ratio scales the next sample's loop.
  fbRatio = LinearisedRatio(2.0 * PadeTanh(0.5 * d), d);
  return mix.Of(u, y1, y2, y3, y4);
}

template struct LiquidVoice<double>;
template struct LiquidVoice<LanePair>;

}  // namespace fe
