#pragma once
#include <cmath>

namespace fe {

// Coefficient of a one-pole smoother with time constant `seconds` stepping at `rate`.
inline double OnePoleCoef(double seconds, double rate) { return 1.0 - std::exp(-1.0 / (seconds * rate)); }

// Envelopes and amounts that decay below this are flushed to exactly 0.
constexpr double kFlushLevel = 1e-6;

}  // namespace fe
