#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "FilterEngine/LanePair.h"
#include "FilterEngine/Params.h"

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

// Bilinear prewarp of a cutoff to the integrator gain g; the cutoff is held within 1 Hz..0.49*fs.
double Prewarp(double freq, double fs);

// Trapezoidal zero-delay one-pole with G = g / (1 + g): returns the low-pass output and
// advances the state; the high-pass output is u minus the result.
template <class T>
T OnePoleStep(T u, T G, T& s) {
  const T v = (u - s) * G;
  const T y = s + v;
  s = y + v;
  return y;
}

template <class T>
struct SvfOutputsOf {
  T lp;
  T bp;
  T hp;
};
using SvfOutputs = SvfOutputsOf<double>;

// Trapezoidal state-variable step with damping D (= 1/Q) and states s1, s2.
template <class T, class Damping>
SvfOutputsOf<T> SvfStep(T x, T g, Damping D, T& s1, T& s2) {
  const T a1 = 1.0 / (1.0 + g * (g + D));
  const T bp = a1 * s1 + g * a1 * (x - s2);
  const T lp = s2 + g * a1 * s1 + g * g * a1 * (x - s2);
  s1 = 2.0 * bp - s1;
  s2 = 2.0 * lp - s2;
  return {lp, bp, x - D * bp - lp};
}

// The same step for filters whose g or D follow their own output sample by sample: the division
// then sits on the feedback loop, and this form leaves one product after it instead of three.
template <class T, class Damping>
SvfOutputsOf<T> ModulatedSvfStep(T x, T g, Damping D, T& s1, T& s2) {
  const T a1 = 1.0 / (1.0 + g * (g + D));
  const T bp = a1 * (s1 + g * (x - s2));
  const T lp = s2 + g * bp;
  s1 = 2.0 * bp - s1;
  s2 = 2.0 * lp - s2;
  return {lp, bp, x - D * bp - lp};
}

// The frequency a fraction t of the way from `from` to `to` on a log scale. The ends come back
// exactly, which spares the transcendental calls at TYPE's resting points.
inline double LogGlide(double from, double to, double t) {
  if (t <= 0.0) return from;
  if (t >= 1.0) return to;
  const double lnFrom = std::log(from);
  return std::exp((std::log(to) - lnFrom) * t + lnFrom);
}

// Gain that stands in for a saturator f inside a feedback loop on the next sample: f(u)/u,
// or 1 where u is too small for the quotient to mean anything.
inline double LinearisedRatio(double shaped, double u) { return std::fabs(u) > 1e-9 ? shaped / u : 1.0; }
inline LanePair LinearisedRatio(LanePair shaped, LanePair u) {
  return Select(Abs(u) > 1e-9, shaped / u, LanePair(1.0));
}

// A filter model. The engine owns one instance per channel, sets the public fields and drives
// it one sample at a time at the oversampled rate, asking for coefficient updates every
// coeffInterval samples.
class Flavor {
 public:
  Flavor() = default;
  Flavor(const Flavor&) = delete;
  Flavor& operator=(const Flavor&) = delete;
  virtual ~Flavor();

  // Silence the state and put every coefficient on its target with no ramp.
  virtual void Reset() = 0;
  virtual double Process(double x) = 0;
  // Compute coefficient targets from the fields and extras; ramp toward them over coeffInterval.
  virtual void UpdateCoeffs() = 0;
  virtual void SetChannel(int channel);
  virtual void SetExtra(PParam p, double v);
  virtual void Ping(double amount);
  virtual const char* Name() const = 0;
  // Must leave the model untouched: the engine's drive calibration calls it.
  virtual double DriveShape(double x) const;
  virtual bool CanSelfOscillate() const;
  virtual void OnInit();
  virtual void OnCoeffInterval();

  std::int32_t coeffInterval = 8;
  double fs = 96000.0;
  double cutoff = 1000.0;
  double peak = 0.0;
  double type = 0.0;
};

// Readies a model for `rate` the one way the engine and the benchmarks do it: the rate, OnInit,
// Reset (targets snapped, no ramp), then the coefficient interval.
void PrepareFlavor(Flavor& flavor, double rate, int interval);

}  // namespace fe
