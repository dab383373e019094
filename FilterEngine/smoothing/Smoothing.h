#pragma once
#include <cmath>

#include "FilterEngine/dsp/FlushLevel.h"

namespace fe {

// Coefficient of a one-pole smoother with time constant `seconds` stepping at `rate`.
inline double OnePoleCoef(double seconds, double rate) { return 1.0 - std::exp(-1.0 / (seconds * rate)); }

// A value that glides exponentially toward its target: each Step covers the share `coef` of the
// distance left. The sibling of Ramp, which moves linearly; T is double or LanePair.
template <class T>
struct OnePole {
  T value = 0.0;
  T target = 0.0;
  T coef = 0.0;

  // Value and target at `v`: nothing left to glide.
  void Snap(T v) {
    value = v;
    target = v;
  }
  // The next step's value.
  T Step() { return value += (target - value) * coef; }
};

// N values gliding with one coefficient, stepped together: the state of a row of controls.
template <int N>
struct OnePoleBank {
  double value[N] = {};
  double target[N] = {};
  double coef = 0.0;

  void Snap(int i, double v) {
    value[i] = v;
    target[i] = v;
  }
  // One step of every value.
  void Step() {
    const double c = coef;
    for (int i = 0; i < N; ++i) value[i] += (target[i] - value[i]) * c;
  }
};

}  // namespace fe
