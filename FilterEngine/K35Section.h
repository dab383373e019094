#pragma once
#include <tuple>

#include "FilterEngine/Ramp.h"

namespace fe {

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
  auto Fields() { return std::tie(s1, s2, s3, fbNum, fbDen, fbScale, g.value, g.increment, k.value, k.increment); }

 private:
  void HoldFeedbackGain(T v);
};

using K35Section = K35SectionOf<double>;

}  // namespace fe
