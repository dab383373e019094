#pragma once
#include <tuple>

namespace fe {

// How much of a four-stage ladder's input and of each stage's output goes to the filter's
// output.
struct LadderTaps {
  double input, y1, y2, y3, y4;
};

// The taps as a voice holds them, for one channel (T = double) or both side by side (T = LanePair).
// They take new values at once: TYPE, which moves them, glides already.
template <class T>
struct LadderMix {
  T input = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 1.0;

  void Set(const LadderTaps& taps) {
    input = taps.input;
    y1 = taps.y1;
    y2 = taps.y2;
    y3 = taps.y3;
    y4 = taps.y4;
  }
  // The output of a ladder with input u and stage outputs s1..s4.
  T Of(T u, T s1, T s2, T s3, T s4) const { return input * u + y1 * s1 + y2 * s2 + y3 * s3 + y4 * s4; }
  auto Fields() { return std::tie(input, y1, y2, y3, y4); }
};

// `from` moved a fraction t of the way to `to`.
inline LadderTaps BlendTaps(const LadderTaps& from, const LadderTaps& to, double t) {
  return {from.input + t * (to.input - from.input), from.y1 + t * (to.y1 - from.y1), from.y2 + t * (to.y2 - from.y2),
          from.y3 + t * (to.y3 - from.y3), from.y4 + t * (to.y4 - from.y4)};
}

// The taps TYPE moves through: the low-pass at 0, the band-pass at 0.5 and the high-pass at 1,
// each blended linearly into the next.
inline LadderTaps MorphTaps(const LadderTaps& lowPass, const LadderTaps& bandPass, const LadderTaps& highPass,
                            double type) {
  const double m = 2.0 * type;
  return m < 1.0 ? BlendTaps(lowPass, bandPass, m) : BlendTaps(bandPass, highPass, m - 1.0);
}

}  // namespace fe
