#include "FilterEngine/flavors/LiquidFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {

double LiquidFilter::KTarget() const {
  const double p = peak;
  const double q = 1.0 - p * p * (0.4 * p + 0.6);
  return 4.6 * (1.0 - q * q);
}

// Low-pass y4 -> band-pass 2*y1 - 2*y2 at TYPE 0.5 -> high-pass u - 2*y1 + y2 at TYPE 1.
void LiquidFilter::SetMixWeights() {
  const double m = 2.0 * type;
  if (m < 1.0) {
    mix0 = 0;
    mix1 = 2.0 * m;
    mix2 = -2.0 * m;
    mix3 = 0;
    mix4 = 1.0 - m;
  } else {
    const double r = m - 1.0;
    mix0 = r;
    mix1 = 2.0 - 4.0 * r;
    mix2 = 3.0 * r - 2.0;
    mix3 = 0;
    mix4 = 0;
  }
}

void LiquidFilter::Reset() {
  s1 = s2 = s3 = s4 = 0;
  fbRatio = 1;
  g = Prewarp(cutoff, fs);
  k = KTarget();
  gInc = kInc = 0;
  SetMixWeights();
}

void LiquidFilter::UpdateCoeffs() {
  gInc = RampIncrement(g, Prewarp(cutoff, fs), coeffInterval);
  kInc = RampIncrement(k, KTarget(), coeffInterval);
  SetMixWeights();
}

double LiquidFilter::Process(double x) {
  g += gInc;
  k += kInc;
  const double G = g / (1.0 + g);
  const double o = 1.0 - G;
  const double G2 = G * G;
  const double ladderFree = o * (G2 * G * s1 + G2 * s2 + G * s3 + s4);
  const double loop = fbRatio * k;
  // The input gain makes up most of the pass-band loss that the feedback causes.
  const double u = ((1.0 + 0.85 * k) * x - loop * ladderFree) / (1.0 + loop * G2 * G2);
  const double y1 = OnePoleStep(u, G, s1);
  const double y2 = OnePoleStep(y1, G, s2);
  const double y3 = OnePoleStep(y2, G, s3);
  const double y4 = OnePoleStep(y3, G, s4);
  const double d = k * y4;
  fbRatio = LinearisedRatio(2.0 * PadeTanh(0.5 * d), d);
  return mix0 * u + mix1 * y1 + mix2 * y2 + mix3 * y3 + mix4 * y4;
}

}  // namespace fe
