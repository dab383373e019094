#include "FilterEngine/HalfBandDot.h"

#include <immintrin.h>

namespace fe {
namespace {

constexpr int kEvenTaps = 32;

// Where the processor has 256-bit vectors, one register holds all four partial sums. No fused
// multiply-add is enabled, so each product is rounded before it is added, as in the fallback.
const bool kHasAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();

__attribute__((target("avx"))) double AddLanes(__m256d sums, int lane1, int lane2) {
  alignas(32) double s[4];
  _mm256_store_pd(s, sums);
  // Partial sums 0 and 1 first, then 2 and 3; lane1 and lane2 say where sums 1 and 2 sit.
  const int lane3 = 6 - lane1 - lane2;
  return (s[0] + s[lane1]) + (s[lane2] + s[lane3]);
}

__attribute__((target("avx"))) double DotAvx(const double* taps, const double* x) {
  __m256d sums = _mm256_setzero_pd();
  for (int m = 0; m < kEvenTaps; m += 4) {
    sums = _mm256_add_pd(sums, _mm256_mul_pd(_mm256_loadu_pd(taps + m), _mm256_loadu_pd(x + m)));
  }
  return AddLanes(sums, 1, 2);
}

// Unpacking the low halves of eight consecutive samples gives samples 0, 4, 2, 6, that is the
// taps m, m + 2, m + 1, m + 3 of a group: partial sums 0, 2, 1, 3 in the four lanes.
__attribute__((target("avx"))) double DotStride2Avx(const double* interleavedTaps, const double* x) {
  __m256d sums = _mm256_setzero_pd();
  for (int m = 0; m < kEvenTaps; m += 4) {
    const __m256d even = _mm256_unpacklo_pd(_mm256_loadu_pd(x + 2 * m), _mm256_loadu_pd(x + 2 * m + 4));
    sums = _mm256_add_pd(sums, _mm256_mul_pd(_mm256_loadu_pd(interleavedTaps + m), even));
  }
  return AddLanes(sums, 2, 1);
}

template <int kStride>
double DotPortable(const double* taps, const double* x) {
  double acc[4] = {0.0, 0.0, 0.0, 0.0};
  for (int m = 0; m < kEvenTaps; m += 4)
    for (int j = 0; j < 4; ++j) acc[j] += taps[m + j] * x[(m + j) * kStride];
  return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

}  // namespace

double EvenTapsDot(const double* evenTaps, const double* x) {
  return kHasAvx ? DotAvx(evenTaps, x) : DotPortable<1>(evenTaps, x);
}

double EvenTapsDotStride2(const double* evenTaps, const double* interleavedTaps, const double* x) {
  return kHasAvx ? DotStride2Avx(interleavedTaps, x) : DotPortable<2>(evenTaps, x);
}

void InterleaveTaps(const double* evenTaps, double* interleavedTaps) {
  for (int m = 0; m < kEvenTaps; m += 4) {
    interleavedTaps[m] = evenTaps[m];
    interleavedTaps[m + 1] = evenTaps[m + 2];
    interleavedTaps[m + 2] = evenTaps[m + 1];
    interleavedTaps[m + 3] = evenTaps[m + 3];
  }
}

}  // namespace fe
