#pragma once
#include <algorithm>

namespace fe {

// A coefficient that moves linearly toward its target, one increment per sample, so that a
// coefficient update spread over an interval never steps the filter. T is double for one
// channel or LanePair for both side by side.
template <class T>
struct Ramp {
  T value = 0.0;
  T increment = 0.0;

  // Straight onto the target, no ramp.
  void Snap(double target) {
    value = target;
    increment = 0.0;
  }
  // Reach `target` after `samples` calls of Step (an interval below 1 counts as 1).
  void RampTo(T target, int samples) { increment = (target - value) / static_cast<double>(std::max(1, samples)); }
  // The next sample's value.
  T Step() { return value += increment; }
};

}  // namespace fe
