#pragma once
#include <algorithm>
#include <numbers>

#include "FilterEngine/dsp/FlushLevel.h"
#include "FilterEngine/dsp/LanePair.h"

namespace fe {

// One-pole high-pass that keeps the shapers' DC offset out of the output. Tiny values
// are flushed to exactly 0 so that a decaying tail never lingers as denormals. T is double
// for one channel or LanePair for both channels side by side.
template <class T>
struct DcBlockerOf {
  static constexpr double kCornerHz = 8.0;
  // The pole stays inside the unit circle at any rate.
  static constexpr double kMaxPole = 0.999999;

  T x1 = 0.0;
  T y1 = 0.0;
  T r = 0.999;

  // The pole that puts the corner at kCornerHz for a blocker running at `rate`.
  static double PoleAt(double rate) {
    return std::clamp(1.0 - 2.0 * kCornerHz * std::numbers::pi / rate, 0.0, kMaxPole);
  }

  T Process(T y) {
    const T v = y - x1 + r * y1;
    const T flushed = Select(Abs(v) < kFlushLevel, T(0.0), v);
    x1 = y;
    y1 = flushed;
    return flushed;
  }

  void Clear() { x1 = y1 = 0.0; }
};

using DcBlocker = DcBlockerOf<double>;

// The left and right blockers as one pair, and back.
inline DcBlockerOf<LanePair> ZipDcBlockers(const DcBlocker& left, const DcBlocker& right) {
  return {LanePair(left.x1, right.x1), LanePair(left.y1, right.y1), LanePair(left.r, right.r)};
}

inline void UnzipDcBlockers(const DcBlockerOf<LanePair>& pair, DcBlocker& left, DcBlocker& right) {
  left.x1 = pair.x1.Left();
  left.y1 = pair.y1.Left();
  right.x1 = pair.x1.Right();
  right.y1 = pair.y1.Right();
}

}  // namespace fe
