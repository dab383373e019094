#include "FilterEngine/flavors/ChipFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/pairing/PairedVoice.h"
#include "tests/flavors/PreparedFlavor.h"

namespace {

using flavor_test::Noise;
using flavor_test::Prepared;
using flavor_test::Samples;
using test_support::FlavorSettings;
using test_support::Render;
using Chip = Prepared<fe::ChipFilter>;

constexpr double kFs = 96000.0;

std::vector<double> NoiseThrough(const FlavorSettings& settings, double amplitude = 0.5, double seconds = 0.1) {
  Chip chip(settings);
  return Render(chip.process, Noise(Samples(seconds, settings.fs), amplitude));
}

TEST(Chip, DriveClipsHarderBelowZero) {
  fe::ChipFilter filter;
  EXPECT_EQ(filter.DriveShape(0.5), fe::PadeTanh(0.5));
  EXPECT_EQ(filter.DriveShape(-1.0), -0.5);
  EXPECT_GT(filter.DriveShape(-1e6), -1.0);
}

// The output stage saturates toward +1.1 and -0.9 whatever the mode and the resonance.
TEST(Chip, OutputStaysWithinItsSaturationBounds) {
  double highest = 0.0, lowest = 0.0;
  for (double type : {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}) {
    for (double peak : {0.0, 1.0}) {
      const std::vector<double> out = NoiseThrough({.fs = kFs, .cutoff = 2000.0, .peak = peak, .type = type}, 10.0);
      ASSERT_TRUE(test_support::AllFinite(out));
      const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
      EXPECT_LE(*hi, 1.1) << type << " " << peak;
      EXPECT_GE(*lo, -0.9) << type << " " << peak;
      highest = std::max(highest, *hi);
      lowest = std::min(lowest, *lo);
    }
  }
  EXPECT_GT(highest, 1.05);
  EXPECT_LT(lowest, -0.85);
}

// Settings that fall on the same cutoff or resonance step sound bit-identical; so do the
// cutoffs beyond either end of the six-octave range.
TEST(Chip, QuantisedSettingsGiveIdenticalOutput) {
  const struct {
    FlavorSettings a, b;
  } same[] = {
      {{.cutoff = 100.0}, {.cutoff = 180.0}},
      {{.cutoff = 20.0}, {.cutoff = 180.0}},
      {{.cutoff = 20000.0}, {.cutoff = 11520.0}},
      {{.peak = 0.5}, {.peak = 8.0 / 15.0}},
  };
  for (const auto& c : same) {
    EXPECT_EQ(NoiseThrough(c.a), NoiseThrough(c.b)) << c.a.cutoff << " " << c.a.peak;
  }
  EXPECT_NE(NoiseThrough({.cutoff = 190.0}), NoiseThrough({.cutoff = 180.0}));
  EXPECT_NE(NoiseThrough({.peak = 0.46}), NoiseThrough({.peak = 0.5}));
}

// A change is heard only at the next hold boundary, fs/50 samples after the reset; a
// reset applies it at once.
TEST(Chip, CoefficientsChangeOnlyFiftyTimesASecond) {
  for (double fs : {96000.0, 192000.0}) {
    const FlavorSettings settings{.fs = fs, .cutoff = 400.0, .peak = 0.6};
    Chip steady(settings), changed(settings);
    const std::vector<double> in = Noise(Samples(0.05, fs), 0.5);
    const std::size_t changeAt = Samples(0.005, fs);
    std::size_t firstDifference = in.size();
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (i == changeAt) changed.filter.cutoff = 3000.0;
      if (steady.process(in[i]) != changed.process(in[i]) && firstDifference == in.size()) firstDifference = i;
    }
    EXPECT_EQ(firstDifference, static_cast<std::size_t>(fs / 50) - 1) << fs;

    Chip reset({.fs = fs, .cutoff = 3000.0, .peak = 0.6});
    reset.filter.cutoff = 400.0;
    reset.filter.Reset();
    EXPECT_EQ(Render(reset.process, in), Render(Chip(settings).process, in)) << fs;
  }
}

// The six modes mix the same low-, band- and high-pass: at small levels, where the output
// stage is linear, TYPE 0.2 is TYPE 0 plus TYPE 0.4 (LP + BP) and TYPE 1 is TYPE 0 plus
// TYPE 0.8 (LP + HP), each counting the input leak once.
TEST(Chip, TypeWalksTheModeTable) {
  const std::vector<double> in = Noise(Samples(0.05, kFs), 1e-3);
  auto through = [&](double type) {
    Chip chip({.fs = kFs, .cutoff = 1500.0, .peak = 0.7, .type = type});
    return Render(chip.process, in);
  };
  const std::vector<double> lp = through(0.0), bp = through(0.4), hp = through(0.8);
  const std::vector<double> lpBp = through(0.2), notch = through(1.0);
  double worst = 0.0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double leak = 0.05 * in[i];
    worst = std::max(worst, std::abs(lpBp[i] - (lp[i] + bp[i] - leak)));
    worst = std::max(worst, std::abs(notch[i] - (lp[i] + hp[i] - leak)));
  }
  EXPECT_LT(worst, 1e-9);
  EXPECT_GT(test_support::Rms(bp), 1e-5);
}

// Both channels stepped side by side, each with its own controls and its own place in the hold
// (as for a channel that has just rejoined after a mono run), give every lane exactly what its
// channel gives alone, across the hold ends.
TEST(Chip, PairedLanesMatchTheirChannelsWhateverTheirControls) {
  Chip left({.fs = kFs, .cutoff = 500.0, .peak = 0.2, .type = 0.3});
  Chip right({.fs = kFs, .cutoff = 3000.0, .peak = 0.9, .type = 0.3});
  const std::vector<double> in = Noise(Samples(0.05, kFs), 0.8);
  for (int n = 0; n < 700; ++n) left.filter.Process(in[n]);

  fe::ChipFilter::PairVoice pair;
  fe::ZipChannels(pair, left.filter, right.filter);
  int mismatches = 0;
  for (std::size_t n = 0; n < in.size(); ++n) {
    const double x = in[n], y = -0.5 * in[n];
    const fe::LanePair out = pair.Step(fe::LanePair(x, y), 0.3);
    if (out.Left() != left.filter.Process(x) || out.Right() != right.filter.Process(y)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
