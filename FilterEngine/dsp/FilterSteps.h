#pragma once
#include <cmath>

namespace fe {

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

}  // namespace fe
