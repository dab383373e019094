#pragma once
#include <algorithm>
#include <tuple>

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

// A ramp beside the coefficient it moves to. A voice lists its ramps this way once, and snapping,
// retargeting and zipping two channels all walk that one list.
template <class T>
struct RampTarget {
  Ramp<T>& ramp;
  double target;
};

// Every ramp of `list` (a tuple of RampTargets) straight onto its target.
template <class List>
void SnapAll(const List& list) {
  std::apply([](const auto&... r) { (r.ramp.Snap(r.target), ...); }, list);
}

// Every ramp of `list` toward its target over `interval` samples.
template <class List>
void RampAll(const List& list, int interval) {
  std::apply([interval](const auto&... r) { (r.ramp.RampTo(r.target, interval), ...); }, list);
}

// The value and increment of every ramp of `list`, as a voice's Fields() name them.
template <class List>
auto RampFields(const List& list) {
  return std::apply([](const auto&... r) { return std::tuple_cat(std::tie(r.ramp.value, r.ramp.increment)...); }, list);
}

}  // namespace fe
