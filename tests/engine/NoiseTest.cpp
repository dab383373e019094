#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "FilterEngine/dsp/Noise.h"

namespace {

// Skipping must land exactly where drawing one value at a time lands, or a mono block would
// hand the right channel a different dither run than a stereo block.
TEST(Noise, SkippingEqualsDrawingOneAtATime) {
  for (std::uint32_t start : {0u, 1u, 0x9e3779b9u, 0xffffffffu}) {
    std::uint32_t drawn = start;
    for (int draws = 0; draws <= 4100; ++draws) {
      std::uint32_t skipped = start;
      fe::SkipUniform(skipped, draws);
      ASSERT_EQ(skipped, drawn) << "seed " << start << ", " << draws << " draws";
      fe::NextUniform(drawn);
    }
  }
}

TEST(Noise, ValuesStayWithinMinusOneToOne) {
  std::uint32_t seed = 12345u;
  double lowest = 1.0, highest = -1.0;
  for (int i = 0; i < 100000; ++i) {
    const double v = fe::NextUniform(seed);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, -1.0);
  EXPECT_LT(highest, 1.0);
  EXPECT_LT(lowest, -0.999);
  EXPECT_GT(highest, 0.999);
}

}  // namespace
