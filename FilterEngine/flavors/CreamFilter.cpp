#include "FilterEngine/flavors/CreamFilter.h"

#include <algorithm>

namespace fe {

// Rises smoothly to 4.5 at full PEAK; past 0.8 the extra term carries the loop gain past the
// four-pole oscillation threshold of 4, up to 12.
double CreamFilter::FeedbackTarget() const {
  const double p = peak;
  const double q = 1.0 - p * p * (0.48 * p + 0.52);
  const double z = std::clamp((p - 0.8) / 0.2, 0.0, 1.0);
  return 4.5 * (1.0 - q * q) + 7.5 * z * z;
}

// Output weights of (input, y1..y4): low-pass y4 at TYPE 0, band-pass 4*y2 - 8*y3 + 4*y4 at
// 0.5, high-pass u - 4*y1 + 6*y2 - 4*y3 + y4 at 1.
void CreamFilter::SetMixWeights() {
  const double m = 2.0 * type;
  if (m < 1.0) {
    mix0 = 0.0;
    mix1 = 0.0;
    mix2 = 4.0 * m;
    mix3 = -8.0 * m;
    mix4 = 1.0 + 3.0 * m;
  } else {
    const double r = m - 1.0;
    mix0 = r;
    mix1 = -4.0 * r;
    mix2 = 4.0 + 2.0 * r;
    mix3 = -8.0 + 4.0 * r;
    mix4 = 4.0 - 3.0 * r;
  }
}

void CreamFilter::Reset() {
  s1 = s2 = s3 = s4 = 0.0;
  ratio0 = ratio1 = ratio2 = ratio3 = 1.0;
  g = Prewarp(cutoff, fs);
  gInc = 0.0;
  k = FeedbackTarget();
  kInc = 0.0;
  SetMixWeights();
}

void CreamFilter::UpdateCoeffs() {
  gInc = RampIncrement(g, Prewarp(cutoff, fs), coeffInterval);
  kInc = RampIncrement(k, FeedbackTarget(), coeffInterval);
  SetMixWeights();
}

namespace {

// One ladder stage: the saturator at its input, then the one-pole, y = s + (tanh(w) - s) * G
// with tanh(w) = w * ratio. Written as o * s + (G * w) * ratio, so that the ratio's division is
// the only slow step between the stage's input and its output: each sample runs four of these
// in a row, and their chain, not the amount of arithmetic, sets the flavour's speed.
[[gnu::always_inline]] inline double SaturatedOnePole(double w, double G, double o, double& s, double& ratio) {
  ratio = PadeTanhWithRatio(w).ratio;
  const double drive = (G * w) * ratio;
  const double y = o * s + drive;
  s = (2.0 * o - 1.0) * s + 2.0 * drive;  // 2y - s, without waiting for y
  return y;
}

}  // namespace

double CreamFilter::Process(double x) {
  g += gInc;
  k += kInc;
  const double G = g / (1.0 + g);
  const double o = 1.0 - G;

  // Solve the feedback loop with each stage saturator replaced by last sample's gain. The last
  // stage's state, the newest value, enters at the end; the division is taken off that path.
  const double a1 = G * ratio1;
  const double a2 = G * ratio2;
  const double a3 = G * ratio3;
  const double earlier = a1 * a2 * a3 * o * s1 + a2 * a3 * o * s2 + a3 * o * s3;
  const double inverse = 1.0 / (1.0 + k * ratio0 * G * a1 * a2 * a3);
  const double u = ((x - k * earlier) - (k * o) * s4) * inverse;

  const double y1 = SaturatedOnePole(u, G, o, s1, ratio0);
  const double y2 = SaturatedOnePole(y1, G, o, s2, ratio1);
  const double y3 = SaturatedOnePole(y2, G, o, s3, ratio2);
  const double y4 = SaturatedOnePole(y3, G, o, s4, ratio3);

  return mix0 * u + mix1 * y1 + mix2 * y2 + mix3 * y3 + mix4 * y4;
}

const char* CreamFilter::Name() const { return "CREAM"; }

}  // namespace fe
