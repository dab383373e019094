#pragma once
// Steady-clock arithmetic of the step engine: intervals in seconds or milliseconds become whole
// nanoseconds, truncated toward zero, and a deadline too far away saturates instead of wrapping.

#include <algorithm>
#include <chrono>

namespace qhui {

using TimePoint = std::chrono::steady_clock::time_point;

inline double seconds(TimePoint::duration interval) { return std::chrono::duration<double>(interval).count(); }

inline double milliseconds(TimePoint::duration interval) {
  return std::chrono::duration<double, std::milli>(interval).count();
}

// time + seconds; negative and NaN intervals count as 0 ("wait 1e300" must not overflow).
inline TimePoint later(TimePoint time, double secondsLater) {
  const double nanoseconds = std::max(0.0, secondsLater * 1e9);
  const TimePoint::duration headroom = TimePoint::max() - time;
  if (nanoseconds >= static_cast<double>(headroom.count())) return TimePoint::max();
  return time +
         std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(static_cast<long long>(nanoseconds)));
}

}  // namespace qhui
