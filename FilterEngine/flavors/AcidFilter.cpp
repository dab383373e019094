#include "FilterEngine/flavors/AcidFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {
namespace {

constexpr double kButterworthDamp = 1.4142135623730951;

double FeedbackShaper(double t) { return PadeTanh(1.15 * t); }

// The same values for a channel pair, with one select instead of two after the division: the
// shaper sits on the loop solve's path.
LanePair FeedbackShaper(LanePair t) {
  const LanePair x = 1.15 * t;
  const auto [num, den] = PadeTanhTerms(x);
  const LanePair rail = Select(x < 0.0, LanePair(-1.0), LanePair(1.0));
  return Select(Abs(x) > kPadeRail, rail, (num * x) / den);
}

// FeedbackShaper(t) / t, the gain that stands in for the shaper on the next sample, kept as
// numerator and denominator so that the loop solve divides once: 1 where t is too small for
// the quotient to mean anything (or not a number).
template <class T>
Fraction<T> FeedbackGain(T t) {
  const T u = 1.15 * t;
  const auto [num, den] = PadeTanhTerms(u);
  const auto linear = Abs(t) > 1e-9;
  const auto railed = Abs(u) > kPadeRail;
  return {Select(linear, Select(railed, T(1.0), 1.15 * num), T(1.0)),
          Select(linear, Select(railed, Abs(t), den), T(1.0))};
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
  fbNum = fbDen = 1;
  const AcidCoeffs t = Coeffs();
  g.Snap(t.g);
  k.Snap(t.k);
  hpG.Snap(t.hpG);
  hp1 = hp2 = 0;
}

template <class T>
void AcidVoice<T>::Retarget(const AcidCoeffs& c, int interval) {
  g.RampTo(c.g, interval);
  k.RampTo(c.k, interval);
  hpG.RampTo(c.hpG, interval);
}

template <class T>
T AcidVoice<T>::Step(T x) {
  const T gNow = g.Step();
  const T kNow = k.Step();
  const T e = 2.0 * PadeTanh(0.5 * x);
  const T G = gNow / (1.0 + gNow);
  const T o = 1.0 - G;

  // Each stage is driven by 1.5x its predecessor minus 0.5x its successor; solving the
  // tridiagonal system from the last stage back leaves every output affine in the input x1:
  // y1 = c1 x1 + b1, y2 = c2 y1 + b2, y3 = w3 y2 + r3. The elimination's pivots 1/invN are
  // written over polynomials in g that share (1 + g)^2 = 1/o^2, so that their three divisions
  // run side by side instead of one after another behind the one that makes G.
  const T p2 = (1.0 + gNow) * (1.0 + gNow);
  const T g2 = gNow * gNow;
  const T pivot3 = p2 + 0.5 * g2;   // (1 + 0.5 G^2) / o^2
  const T pivot2 = p2 + 1.25 * g2;  // (1 + 1.25 G^2) / o^2
  const T pivot1 = p2 * pivot2 + 0.75 * g2 * pivot3;
  const T halfG = 0.5 * G;
  const T inv3 = p2 / pivot3;
  const T inv2 = pivot3 / pivot2;
  const T inv1 = p2 * pivot2 / pivot1;
  const T w3 = 1.5 * G * inv3;
  const T c2 = 1.5 * G * inv2;
  const T c1 = 1.5 * G * inv1;
  // Back substitution r3 = o (s3 - G/2 s4) inv3, b2 = (o s2 - G/2 r3) inv2 and
  // b1 = (o s1 - G/2 b2) inv1, each a weighted difference whose weights wait for nothing.
  const T e3 = o * inv3, e2 = o * inv2, e1 = o * inv1;
  const T r3 = e3 * s3 - (halfG * e3) * s4;
  const T b2 = e2 * s2 - (halfG * inv2) * r3;
  const T b1 = e1 * s1 - (halfG * inv1) * b2;
  // y2 and y3 straight from x1, so the last stages do not wait for the first. y3's offset
  // w3 (c2 b1 + b2) + r3 is summed from b2 rather than after b1: the states are the newest
  // values, and this keeps their way to the next sample short.
  const T y2Slope = c2 * c1, y2Offset = c2 * b1 + b2;
  const T y3Slope = w3 * y2Slope;
  const T y3Offset = ((w3 * c2 * e1) * s1 + r3) + (w3 * (1.0 - c2 * (halfG * inv1))) * b2;

  // The resonance tap 2.1 y4 - 1.1 y3 = S x1 + H.
  const T tapGain = 2.1 * G - 1.1;
  const T S = tapGain * y3Slope;
  const T H = tapGain * y3Offset + 2.1 * o * s4;

  // The loop solved with the shaper replaced by last sample's gain fbNum / fbDen, in one
  // division.
  const T tEstimate = (S * e + H) * fbDen / (fbDen + (kNow * S) * fbNum);
  const T x1 = e - kNow * FeedbackShaper(tEstimate);
  const T y1 = c1 * x1 + b1;
  const T y2 = y2Slope * x1 + y2Offset;
  const T y3 = y3Slope * x1 + y3Offset;
  const T y4 = G * y3 + o * s4;
  s1 = 2.0 * y1 - s1;
  s2 = 2.0 * y2 - s2;
  s3 = 2.0 * y3 - s3;
  s4 = 2.0 * y4 - s4;

  const Fraction<T> gain = FeedbackGain(2.1 * y4 - 1.1 * y3);
  fbNum = gain.num;
  fbDen = gain.den;

  const T hpGNow = hpG.Step();
  return SvfStep(y4, hpGNow, kButterworthDamp, hp1, hp2).hp;
}

template struct AcidVoice<double>;
template struct AcidVoice<LanePair>;

double AcidFilter::DriveShape(double x) const { return x >= 0 ? PadeTanh(1.8 * x) / 1.8 : PadeTanh(1.2 * x) / 1.2; }

// One shaper on each lane's own steepness gives the same values as both shapers and a select.
LanePair AcidFilter::DriveShapeOf(LanePair x) {
  const LanePair steep = Select(x >= 0.0, LanePair(1.8), LanePair(1.2));
  return PadeTanh(steep * x) / steep;
}

}  // namespace fe
