#include "FilterEngine/flavors/CreamFilter.h"

#include <algorithm>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {

// Rises smoothly to 4.5 at full PEAK; past 0.8 the extra term carries the loop gain past the
// four-pole oscillation threshold of 4, up to 12.
double CreamFilter::FeedbackTarget() const {
  const double p = peak;
  const double q = 1.0 - p * p * (0.48 * p + 0.52);
  const double z = std::clamp((p - 0.8) / 0.2, 0.0, 1.0);
  return 4.5 * (1.0 - q * q) + 7.5 * z * z;
}

// Output taps of (input, y1..y4): low-pass y4 at TYPE 0, band-pass 4*y2 - 8*y3 + 4*y4 at 0.5,
// high-pass u - 4*y1 + 6*y2 - 4*y3 + y4 at 1.
CreamCoeffs CreamFilter::Coeffs() const {
  static constexpr LadderTaps kLowPass{0.0, 0.0, 0.0, 0.0, 1.0};
  static constexpr LadderTaps kBandPass{0.0, 0.0, 4.0, -8.0, 4.0};
  static constexpr LadderTaps kHighPass{1.0, -4.0, 6.0, -4.0, 1.0};
  return {Prewarp(cutoff, fs), FeedbackTarget(), MorphTaps(kLowPass, kBandPass, kHighPass, type)};
}

void CreamFilter::Reset() {
  s1 = s2 = s3 = s4 = 0.0;
  ratio0 = ratio1 = ratio2 = ratio3 = 1.0;
  Snap(Coeffs());
}

template <class T>
void CreamVoice<T>::Snap(const CreamCoeffs& c) {
  g.Snap(c.g);
  k.Snap(c.k);
  mix.Set(c.mix);
}

template <class T>
void CreamVoice<T>::Retarget(const CreamCoeffs& c, int interval) {
  g.RampTo(c.g, interval);
  k.RampTo(c.k, interval);
  mix.Set(c.mix);
}

namespace {

// One ladder stage: the saturator at its input, then the one-pole, y = s + (tanh(w) - s) * G
// with tanh(w) = w * ratio. Written as o * s + (G * w) * ratio, so that the ratio's division is
// the only slow step between the stage's input and its output: each sample runs four of these
// in a row, and their chain, not the amount of arithmetic, sets the flavour's speed.
template <class T>
[[gnu::always_inline]] inline T SaturatedOnePole(T w, T G, T o, T& s, T& ratio) {
  ratio = PadeTanhRatio(w);
  const T drive = (G * w) * ratio;
  const T y = o * s + drive;
  s = (2.0 * o - 1.0) * s + 2.0 * drive;  // 2y - s, without waiting for y
  return y;
}

}  // namespace

template <class T>
T CreamVoice<T>::Step(T x) {
  const T gNow = g.Step();
  const T kNow = k.Step();
  const T G = gNow / (1.0 + gNow);
  const T o = 1.0 - G;

  // Solve the feedback loop with each stage saturator replaced by last sample's gain. The last
  // stage's state, the newest value, enters at the end; the division is taken off that path.
  const T a1 = G * ratio1;
  const T a2 = G * ratio2;
  const T a3 = G * ratio3;
  const T earlier = a1 * a2 * a3 * o * s1 + a2 * a3 * o * s2 + a3 * o * s3;
  const T inverse = 1.0 / (1.0 + kNow * ratio0 * G * a1 * a2 * a3);
  const T u = ((x - kNow * earlier) - (kNow * o) * s4) * inverse;

  const T y1 = SaturatedOnePole(u, G, o, s1, ratio0);
  const T y2 = SaturatedOnePole(y1, G, o, s2, ratio1);
  const T y3 = SaturatedOnePole(y2, G, o, s3, ratio2);
  const T y4 = SaturatedOnePole(y3, G, o, s4, ratio3);

  return mix.Of(u, y1, y2, y3, y4);
}

template struct CreamVoice<double>;
template struct CreamVoice<LanePair>;

const char* CreamFilter::Name() const { return "CREAM"; }

}  // namespace fe
