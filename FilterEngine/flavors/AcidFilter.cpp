#include "FilterEngine/flavors/AcidFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

constexpr double kButterworthDamp = 1.4142135623730951;

template <class T>
T FeedbackShaper(T t) {
  return PadeTanh(1.15 * t);
}

}  // namespace

AcidCoeffs AcidFilter::Coeffs() const {
  const double p = peak;
  const double q = 1.0 - p * p * (0.8 * p + 0.2);
  const double fHP = LogGlide(20.0, std::max(cutoff, 21.0), type);
  return {Prewarp(cutoff, fs), 0.9 * (1.0 - q * q), Prewarp(fHP, fs)};
}

void AcidFilter::Reset() {
  s1 = s2 = s3 = s4 = 0;
  fbRatio = 1;
  const AcidCoeffs t = Coeffs();
  g = t.g;
  k = t.k;
  hpG = t.hpG;
  gInc = kInc = hpGInc = 0;
  hp1 = hp2 = 0;
}

template <class T>
void AcidVoice<T>::Retarget(const AcidCoeffs& c, int interval) {
  gInc = RampIncrement(g, c.g, interval);
  kInc = RampIncrement(k, c.k, interval);
  hpGInc = RampIncrement(hpG, c.hpG, interval);
}

template <class T>
T AcidVoice<T>::Step(T x) {
  g += gInc;
  k += kInc;
  const T e = 2.0 * PadeTanh(0.5 * x);
  const T G = g / (1.0 + g);
  const T o = 1.0 - G;

  // Each stage is driven by 1.5x its predecessor minus 0.5x its successor; solving the
  // tridiagonal system from the last stage back leaves every output affine in the input x1.
  const T inv3 = 1.0 / (1.0 + 0.5 * G * G);
  const T w3 = 1.5 * G * inv3;
  const T r3 = o * (s3 - 0.5 * G * s4) * inv3;
  const T inv2 = 1.0 / (1.0 + 0.5 * G * w3);
  const T c2 = 1.5 * G * inv2;
  const T b2 = (o * s2 - 0.5 * G * r3) * inv2;
  const T inv1 = 1.0 / (1.0 + 0.5 * G * c2);
  const T c1 = 1.5 * G * inv1;
  const T b1 = (o * s1 - 0.5 * G * b2) * inv1;
  const T tapGain = 2.1 * G - 1.1;
  const T S = tapGain * w3 * c2 * c1;
  const T H = tapGain * (w3 * (c2 * b1 + b2) + r3) + 2.1 * o * s4;

  const T tEstimate = (S * e + H) / (1.0 + k * fbRatio * S);
  const T x1 = e - k * FeedbackShaper(tEstimate);
  const T y1 = c1 * x1 + b1;
  const T y2 = c2 * y1 + b2;
  const T y3 = w3 * y2 + r3;
  const T y4 = G * y3 + o * s4;
  s1 = 2.0 * y1 - s1;
  s2 = 2.0 * y2 - s2;
  s3 = 2.0 * y3 - s3;
  s4 = 2.0 * y4 - s4;

  const T t = 2.1 * y4 - 1.1 * y3;
  fbRatio = LinearisedRatio(FeedbackShaper(t), t);

  hpG += hpGInc;
  return SvfStep(y4, hpG, kButterworthDamp, hp1, hp2).hp;
}

template struct AcidVoice<double>;
template struct AcidVoice<LanePair>;

double AcidFilter::DriveShape(double x) const { return x >= 0 ? PadeTanh(1.8 * x) / 1.8 : PadeTanh(1.2 * x) / 1.2; }

LanePair AcidFilter::DriveShapeOf(LanePair x) {
  return Select(x >= 0.0, PadeTanh(1.8 * x) / 1.8, PadeTanh(1.2 * x) / 1.2);
}

}  // namespace fe
