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

double CreamFilter::Process(double x) {
  g += gInc;
  k += kInc;
  const double G = g / (1.0 + g);
  const double o = 1.0 - G;

  // Solve the feedback loop with each stage saturator replaced by last sample's gain.
  const double a1 = G * ratio1;
  const double a2 = G * ratio2;
  const double a3 = G * ratio3;
  const double S = a1 * a2 * a3 * o * s1 + a2 * a3 * o * s2 + a3 * o * s3 + o * s4;
  const double u = (x - k * S) / (1.0 + k * ratio0 * G * a1 * a2 * a3);

  const Shaped z0 = PadeTanhWithRatio(u);
  ratio0 = z0.ratio;
  const double y1 = OnePoleStep(z0.value, G, s1);
  const Shaped z1 = PadeTanhWithRatio(y1);
  ratio1 = z1.ratio;
  const double y2 = OnePoleStep(z1.value, G, s2);
  const Shaped z2 = PadeTanhWithRatio(y2);
  ratio2 = z2.ratio;
  const double y3 = OnePoleStep(z2.value, G, s3);
  const Shaped z3 = PadeTanhWithRatio(y3);
  ratio3 = z3.ratio;
  const double y4 = OnePoleStep(z3.value, G, s4);

  return mix0 * u + mix1 * y1 + mix2 * y2 + mix3 * y3 + mix4 * y4;
}

const char* CreamFilter::Name() const { return "CREAM"; }

}  // namespace fe
