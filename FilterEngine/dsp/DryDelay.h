#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

namespace fe {

// Delays the dry signal by the wet path's latency so that any MIX setting blends
// sample-aligned signals. 64 slots hold the longest latency (46).
struct DryDelay {
  static constexpr int32_t kMask = 63;

  double ring[kMask + 1] = {};
  int32_t pos = 0;
  int32_t delay = 0;

  double Push(double dry) {
    ring[pos] = dry;
    const double delayed = ring[(pos - delay) & kMask];  // a mask, never % of a negative
    pos = (pos + 1) & kMask;
    return delayed;
  }

  void Clear() {
    std::fill(std::begin(ring), std::end(ring), 0.0);
    pos = 0;
  }
};

}  // namespace fe
