#include "FilterEngine/flavors/K35Section.h"

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/flavors/Flavor.h"

namespace fe {
namespace {

// The shapers' argument slope * e, harder on the positive side so the loop limits
// asymmetrically. Both products are formed beside the comparison: the choice adds no multiply
// after it.
template <class T>
[[gnu::always_inline]] inline T Sloped(T e) {
  return Select(e >= 0.0, 2.6 * e, 2.0 * e);
}

// PadeTanh(u) / u as a numerator and denominator, the rail beyond +-kPadeRail included (1 / |u|).
// Near zero the polynomials round to the same value, so the quotient is exactly 1 there, as
// PadeTanhWithRatio gives it, without a case of its own.
template <class T>
[[gnu::always_inline]] inline Fraction<T> PadeRatioFraction(T u) {
  const T magnitude = Abs(u);
  const auto railed = magnitude > kPadeRail;
  const auto [num, den] = PadeTanhTerms(u);
  return {Select(railed, T(1.0), num), Select(railed, magnitude, den)};
}

// The summing stage without feedback: the loop's shaper adds nothing and is left out, so at
// either end of TYPE one section runs open.
template <class T>
[[gnu::always_inline]] inline T OpenSummingStage(T x) {
  const T w = 0.4 * x;
  const Fraction<T> ratio = PadeRatioFraction(w);
  return (w * ratio.num) / ratio.den;
}

// The summing stage is 2.5 * PadeTanh(w), w = 0.4 * (x + 0.5 * k * PadeTanh(z)), z = slope * e,
// each PadeTanh taken as its argument times its ratio; this gives PadeTanh(w). w is formed as a
// fraction p / q over the first ratio's denominator and carried into the second shaper, whose
// polynomials are then taken in homogeneous form in p^2 and q^2: the stage costs one division,
// not two. Every coefficient is positive, so the larger products lose nothing to cancellation.
template <class T>
[[gnu::always_inline]] inline T LoopedSummingStage(T x, T k, T e) {
  const T z = Sloped(e);
  const Fraction<T> zRatio = PadeRatioFraction(z);
  const T q = zRatio.den;
  const T p = (0.4 * x) * q + (0.2 * k * z) * zRatio.num;
  const T u = p * p;
  const T v = q * q;
  const T u2 = u * u;
  const T v2 = v * v;
  const T num = (17325.0 * u + 135135.0 * v) * v2 + (378.0 * v + u) * u2;
  const T den = (62370.0 * u + 135135.0 * v) * v2 + (28.0 * u + 3150.0 * v) * u2;
  const T magnitude = Abs(p);
  const auto railed = magnitude > kPadeRail * q;  // |w| > kPadeRail: PadeTanh(w) is +-1
  return (p * Select(railed, q, num)) / (q * Select(railed, magnitude, den));
}

// Each lane takes the open form exactly when its own k is zero, as its channel alone would:
// the looped form with k zero differs from it by rounding. A pair whose lanes disagree (a
// channel that rejoined with its k snapped to zero beside one still ramping) takes both.
template <class T>
[[gnu::always_inline]] inline T SummingStage(T x, T k, T e) {
  const auto looping = Abs(k) > 0.0;
  if (!Any(looping)) return OpenSummingStage(x);
  const T looped = LoopedSummingStage(x, k, e);
  if (All(looping)) return looped;
  return Select(looping, looped, OpenSummingStage(x));
}

}  // namespace

template <class T>
void K35SectionOf<T>::Clear() {
  s1 = s2 = s3 = 0.0;
  fbNum = fbDen = fbScale = 1.0;
}

// Gain of the feedback path (the summing stage takes half the shaped signal) for the next
// sample's loop solve: 0.5 * PadeTanh(c * v) / v, that is 0.5 * c times the approximant's ratio
// at c * v; 1 where v is too small for the ratio to mean anything, which leaves 0.5 * 2.6 only
// above that.
template <class T>
[[gnu::always_inline]] inline void K35SectionOf<T>::HoldFeedbackGain(T v) {
  const Fraction<T> ratio = PadeRatioFraction(Sloped(v));
  fbNum = ratio.num;
  fbDen = ratio.den;
  fbScale = Select(v > 1e-9, T(1.3), T(1.0));
}

// The recursion runs from the previous sample's states through two divisions: the loop solve,
// which also takes in the feedback gain's fraction, and the summing stage's. The loop solve
// waits only on the states: the input enters the loop estimate as one product and one sum, so
// that the path from a section's input to its output, which sections in series run one after
// the other, holds the summing stage and little else.
template <class T>
[[gnu::always_inline]] inline K35SolveOf<T> K35SectionOf<T>::SolveAt(T gNow, T kNow) const {
  const T G = gNow / (1.0 + gNow);
  const T o = 1.0 - G;
  const T Go = G * o;
  const T loopGain = kNow * G * o;
  // 1 / (1 - ratio * loopGain) and ratio times that, the ratio's fraction multiplied through.
  const T q = 1.0 / (fbDen - fbNum * (fbScale * loopGain));
  const T solve = fbDen * q;
  const T fedBack = ((fbScale * fbNum) * q) * (loopGain * o * s3);
  if (highpass) {
    // (G * o * (hp1 - s2) + fedBack) * solve + o * s3 with hp1 = o * (x - s1).
    return {G, o, kNow, Go * o * solve, (fedBack - Go * (o * s1 + s2) * solve) + o * s3};
  }
  // (o * (G * lp1 + o * s2) - fedBack) * solve - o * s3 with lp1 = G * x + o * s1.
  return {G, o, kNow, Go * G * solve, (o * o * (G * s1 + s2) * solve - fedBack) - o * s3};
}

// The one-poles are written as y = o * s + G * u with the state update s = 2y - s, and the
// output and the feedback shaper's input are formed straight from the summing stage's output.
template <class T>
[[gnu::always_inline]] inline T K35SectionOf<T>::RunHighPass(T x, const K35SolveOf<T>& solve) {
  const T G = solve.G, o = solve.o, Go = G * o;
  const T e = solve.inputGain * x + solve.offset;
  const T hp1 = x - OnePoleStep(x, G, s1);
  const T shaped = SummingStage(hp1, solve.k, e);         // a = 2.5 * shaped
  const T hp2 = (2.5 * o) * shaped - o * s2;              // o * (a - s2)
  const T y3 = (o * s3 - Go * s2) + (2.5 * Go) * shaped;  // o * s3 + G * hp2
  s2 = (2.0 * o - 1.0) * s2 + (5.0 * G) * shaped;         // 2 (o * s2 + G * a) - s2
  s3 = 2.0 * y3 - s3;
  HoldFeedbackGain(y3);
  return hp2;
}

template <class T>
[[gnu::always_inline]] inline T K35SectionOf<T>::RunLowPass(T x, const K35SolveOf<T>& solve) {
  const T G = solve.G, o = solve.o, Go = G * o;
  const T e = solve.inputGain * x + solve.offset;
  const T lp1 = OnePoleStep(x, G, s1);
  const T shaped = SummingStage(lp1, solve.k, e);  // a = 2.5 * shaped
  const T y2 = o * s2 + (2.5 * G) * shaped;
  const T hp3 = o * (o * s2 - s3) + (2.5 * Go) * shaped;  // o * (y2 - s3)
  s2 = 2.0 * y2 - s2;
  s3 = 2.0 * (o * s3 + G * y2) - s3;
  HoldFeedbackGain(hp3);
  return y2;
}

template <class T>
T K35SectionOf<T>::Process(T x) {
  const T gNow = g.Step();
  const K35SolveOf<T> solve = SolveAt(gNow, k.Step());
  return highpass ? RunHighPass(x, solve) : RunLowPass(x, solve);
}

// The ramps' next values as Step will give them.
template <class T>
K35SolveOf<T> K35SectionOf<T>::UpcomingSolve() const {
  return SolveAt(g.value + g.increment, k.value + k.increment);
}

template <class T>
T HighPassIntoLowPass(K35SectionOf<T>& highpass, K35SectionOf<T>& lowpass, K35SolveOf<T>& highSolve, T x) {
  const T gLow = lowpass.g.Step();
  const K35SolveOf<T> lowSolve = lowpass.SolveAt(gLow, lowpass.k.Step());
  highpass.g.Step();
  highpass.k.Step();
  const T y = highpass.RunHighPass(x, highSolve);
  highSolve = highpass.UpcomingSolve();
  return lowpass.RunLowPass(y, lowSolve);
}

template struct K35SectionOf<double>;
template struct K35SectionOf<LanePair>;
template double HighPassIntoLowPass(K35Section&, K35Section&, K35SolveOf<double>&, double);
template LanePair HighPassIntoLowPass(K35SectionOf<LanePair>&, K35SectionOf<LanePair>&, K35SolveOf<LanePair>&,
                                      LanePair);

}  // namespace fe
