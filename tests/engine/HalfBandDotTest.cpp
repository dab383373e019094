#include <gtest/gtest.h>

#include <random>

#include "FilterEngine/HalfBandDot.h"

namespace {

// The rounding order every path must reproduce: tap m into partial sum m % 4, sums added pairwise.
double ReferenceDot(const double* taps, const double* x, int stride) {
  double acc[4] = {0.0, 0.0, 0.0, 0.0};
  for (int m = 0; m < 32; ++m) acc[m % 4] += taps[m] * x[m * stride];
  return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// Exact equality: the vector path may not change a single rounding, at any alignment.
TEST(HalfBandDot, BothStridesRoundExactlyLikeTheScalarSum) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  double taps[32];
  double interleaved[32];
  double x[80];
  for (int trial = 0; trial < 200; ++trial) {
    for (double& t : taps) t = value(random);
    for (double& s : x) s = value(random) * (trial % 7 == 0 ? 1e12 : 1.0);
    fe::InterleaveTaps(taps, interleaved);
    const int offset = trial % 9;
    EXPECT_EQ(fe::EvenTapsDot(taps, x + offset), ReferenceDot(taps, x + offset, 1));
    EXPECT_EQ(fe::EvenTapsDotStride2(taps, interleaved, x + offset), ReferenceDot(taps, x + offset, 2));
  }
}

}  // namespace
