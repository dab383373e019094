#pragma once
#include <cmath>

#include "FilterEngine/dsp/LanePair.h"

namespace fe {

// A value kept as numerator and denominator, so that a model can fold the division into a
// later one on its recursive path.
template <class T>
struct Fraction {
  T num;
  T den;
};

// The [7/6] Pade approximant of tanh is x * num / den with both polynomials in x * x, split in
// halves (Estrin's scheme): two dependent steps fewer than Horner's, and the shaper sits on
// the recursive path of most flavours.
template <class T>
constexpr Fraction<T> PadeTanhTerms(T x) {
  const T b = x * x;
  const T b2 = b * b;
  return {(17325.0 * b + 135135.0) + (378.0 + b) * b2, (62370.0 * b + 135135.0) + (28.0 * b + 3150.0) * b2};
}

// Beyond +-kPadeRail the [7/6] rational would cross 1; the shaper is railed to exactly +-1 there.
constexpr double kPadeRail = 4.97;

// [7/6] Pade approximant of tanh, railed to exactly +-1 beyond +-kPadeRail. NaN passes through
// as NaN.
constexpr double PadeTanh(double x) {
  if (x < -kPadeRail) return -1.0;
  if (x > kPadeRail) return 1.0;
  const auto [num, den] = PadeTanhTerms(x);
  return (num * x) / den;
}

// The same for a channel pair: the rational on both lanes, then the rails where they apply.
inline LanePair PadeTanh(LanePair x) {
  const auto [num, den] = PadeTanhTerms(x);
  const LanePair inside = (num * x) / den;
  return Select(x < -kPadeRail, LanePair(-1.0), Select(x > kPadeRail, LanePair(1.0), inside));
}

struct Shaped {
  double value;
  double ratio;
};

// PadeTanh of u with its linearised ratio PadeTanh(u)/u from one division instead of two.
inline Shaped PadeTanhWithRatio(double u) {
  if (std::fabs(u) > kPadeRail) return {u < 0.0 ? -1.0 : 1.0, 1.0 / std::fabs(u)};
  if (std::fabs(u) <= 1e-9) return {PadeTanh(u), 1.0};
  const auto [num, den] = PadeTanhTerms(u);
  const double ratio = num / den;
  return {u * ratio, ratio};
}

// The ratio PadeTanh(u)/u alone: 1 near zero, 1/|u| on the rails.
inline double PadeTanhRatio(double u) { return PadeTanhWithRatio(u).ratio; }

// The same for a channel pair: the rails' ratio is divided beside the rational instead of
// through it, so that only one select follows the division.
inline LanePair PadeTanhRatio(LanePair u) {
  const LanePair magnitude = Abs(u);
  const LaneMask railed = magnitude > kPadeRail;
  const LaneMask tiny = magnitude <= 1e-9;
  const auto [num, den] = PadeTanhTerms(u);
  const LanePair outside = Select(railed, 1.0 / magnitude, LanePair(1.0));
  return Select(railed || tiny, outside, num / den);
}

// Gain that stands in for a saturator f inside a feedback loop on the next sample: f(u)/u,
// or 1 where u is too small for the quotient to mean anything.
inline double LinearisedRatio(double shaped, double u) { return std::fabs(u) > 1e-9 ? shaped / u : 1.0; }
inline LanePair LinearisedRatio(LanePair shaped, LanePair u) {
  return Select(Abs(u) > 1e-9, shaped / u, LanePair(1.0));
}

}  // namespace fe
