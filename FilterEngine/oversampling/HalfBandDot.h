#pragma once

namespace fe {

// The 32 even half-band taps against 32 samples `kStride` apart, in four partial sums so the
// compiler may keep them in vector registers without reassociating (no fast-math needed).
// T is double for one channel or LanePair for two; the products and the order of the sums are
// the same for both, so each lane of a pair equals the one-channel result bit for bit.
template <int kStride, class T>
inline T EvenTapsDot(const T* evenTaps, const T* x) {
  T acc[4] = {T(0.0), T(0.0), T(0.0), T(0.0)};
  for (int m = 0; m < 32; m += 4)
    for (int j = 0; j < 4; ++j) acc[j] += evenTaps[m + j] * x[(m + j) * kStride];
  return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

}  // namespace fe
