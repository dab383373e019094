#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// A section's coefficients and loop solve for one sample, from its ramps and states alone:
// the loop estimate is inputGain * x + offset.
template <class T>
struct K35SolveOf {
  T G = 0.0;
  T o = 1.0;
  T k = 0.0;
  T inputGain = 0.0;
  T offset = 0.0;
};

template <class T>
struct K35SectionOf;

// One sample through a high-pass section into a low-pass one, as Process on each in turn.
// `highSolve` holds the high-pass section's solve for this sample (its UpcomingSolve) and is
// left holding the one for the next: formed as soon as the high-pass states are known, it is
// under way while the low-pass section runs instead of holding up the next sample.
template <class T>
T HighPassIntoLowPass(K35SectionOf<T>& highpass, K35SectionOf<T>& lowpass, K35SolveOf<T>& highSolve, T x);

// One Sallen-Key style section (low-pass or high-pass) with a saturating summing stage and a
// shaped one-pole feedback path, its loop solved through the previous sample's shaper ratio.
// The owning flavour sets the ramps of g and k. T is double for one channel or LanePair for
// both side by side.
template <class T>
struct K35SectionOf {
  T s1 = 0.0;
  T s2 = 0.0;
  T s3 = 0.0;
  // The feedback path's gain for the next sample's loop solve, fbScale * fbNum / fbDen. It is
  // kept as a fraction so that the solve's own division takes it in.
  T fbNum = 1.0;
  T fbDen = 1.0;
  T fbScale = 1.0;
  Ramp<T> g;
  Ramp<T> k;
  bool highpass = false;

  // Back to silence; the coefficients and the section kind stay.
  void Clear();
  T Process(T x);
  // The solve of the sample that Process would run next, leaving the ramps where they are.
  K35SolveOf<T> UpcomingSolve() const;
  auto Fields() { return std::tie(s1, s2, s3, fbNum, fbDen, fbScale, g.value, g.increment, k.value, k.increment); }

 private:
  K35SolveOf<T> SolveAt(T gNow, T kNow) const;
  T RunHighPass(T x, const K35SolveOf<T>& solve);
  T RunLowPass(T x, const K35SolveOf<T>& solve);
  void HoldFeedbackGain(T v);
  friend T HighPassIntoLowPass<T>(K35SectionOf& highpass, K35SectionOf& lowpass, K35SolveOf<T>& highSolve, T x);
};

using K35Section = K35SectionOf<double>;

}  // namespace fe
