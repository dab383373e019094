#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "tests/support/FlavorHarness.h"

namespace flavor_test {

using GainAt = std::function<double(const test_support::FlavorSettings&, double freq)>;

// A model tuned by its prewarped coefficients answers the same at 96 and 192 kHz, at every
// TYPE, within 0.3 dB: an error here is a coefficient that forgot the rate.
inline void ExpectSameResponseAtEitherRate(const GainAt& gainDb, std::initializer_list<double> freqs) {
  for (double type : {0.0, 0.5, 1.0}) {
    for (double freq : freqs) {
      SCOPED_TRACE(testing::Message() << "type " << type << " at " << freq << " Hz");
      const test_support::FlavorSettings at96{.fs = 96000.0, .cutoff = 1000.0, .peak = 0.6, .type = type};
      test_support::FlavorSettings at192 = at96;
      at192.fs = 192000.0;
      EXPECT_NEAR(gainDb(at96, freq), gainDb(at192, freq), 0.3);
    }
  }
}

// Base rates of 48, 96 and 192 kHz at x2 run the model at 96, 192 and 384 kHz.
struct RatePair {
  double cutoff, fsA, fsB;
};
inline constexpr RatePair kOversampledRatePairs[] = {
    {1000.0, 96000.0, 192000.0}, {1000.0, 192000.0, 384000.0}, {4000.0, 192000.0, 384000.0}};

}  // namespace flavor_test
