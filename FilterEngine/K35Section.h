#pragma once
#include <tuple>

namespace fe {

// One Sallen-Key style section (low-pass or high-pass) with a saturating summing stage and a
// shaped one-pole feedback path, its loop solved through the previous sample's shaper ratio.
// The owning flavour sets g, k and their ramps. T is double for one channel or LanePair for
// both side by side.
template <class T>
struct K35SectionOf {
  T s1 = 0.0;
  T s2 = 0.0;
  T s3 = 0.0;
  T fbRatio = 1.0;
  T g = 0.0;
  T gInc = 0.0;
  T k = 0.0;
  T kInc = 0.0;
  bool highpass = false;

  // Back to silence; the coefficients and the section kind stay.
  void Clear();
  T Process(T x);
  auto Fields() { return std::tie(s1, s2, s3, fbRatio, g, gInc, k, kInc); }
};

using K35Section = K35SectionOf<double>;

}  // namespace fe
