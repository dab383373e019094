#include "FilterEngine/flavors/ChaosFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FilterEngine/dsp/Shapers.h"
#include "tests/flavors/PreparedFlavor.h"

namespace {

using flavor_test::Noise;
using flavor_test::Prepared;
using flavor_test::Samples;
using test_support::FlavorSettings;
using test_support::GainDbAt;
using test_support::Render;
using Chaos = Prepared<fe::ChaosFilter>;

constexpr double kFs = 192000.0;  // CHAOS runs at x4 at least

auto Bite(double bite) {
  return [bite](fe::ChaosFilter& f) { f.SetExtra(fe::kChaosBite, bite); };
}

std::vector<double> Kicked(Chaos& chaos, double seconds) {
  return Render(chaos.process, flavor_test::Impulse(Samples(seconds, chaos.filter.fs), 0.01));
}

TEST(Chaos, DriveSaturatesSoftly) {
  fe::ChaosFilter filter;
  EXPECT_EQ(filter.DriveShape(0.7), fe::PadeTanh(0.7));
}

// The clipped integrators hold the output below 0.55 however hard the input, up to the
// engine's highest cutoff at x4 on 44.1 kHz with full bite.
TEST(Chaos, OutputStaysBelowTheClipLevel) {
  const struct {
    double fs, cutoff, bite;
  } rigs[] = {{kFs, 1000.0, 0.0}, {kFs, 1000.0, 1.0}, {176400.0, 20000.0, 1.0}, {kFs, 10.0, 1.0}};
  for (const auto& r : rigs) {
    for (double peak : {0.0, 0.5, 1.0}) {
      for (double type : {0.0, 0.5, 1.0}) {
        Chaos chaos({.fs = r.fs, .cutoff = r.cutoff, .peak = peak, .type = type}, Bite(r.bite));
        const std::vector<double> out = Render(chaos.process, Noise(Samples(0.05, r.fs), 10.0));
        ASSERT_TRUE(test_support::AllFinite(out)) << r.cutoff << " " << peak << " " << type;
        EXPECT_LT(test_support::PeakLevel(out), 0.55) << r.cutoff << " " << peak << " " << type;
      }
    }
  }
}

// The damping turns negative above PEAK 0.9 at bite 0 (0.7 at bite 1): a kick then grows
// into a sustained oscillation instead of dying away.
TEST(Chaos, OscillationStartsAtThePeakThreshold) {
  const struct {
    double bite, peak;
    bool sings;
  } cases[] = {{0.0, 0.90, false}, {0.0, 0.95, true}, {1.0, 0.80, false}, {1.0, 0.85, true}};
  for (const auto& c : cases) {
    Chaos chaos({.fs = kFs, .peak = c.peak}, Bite(c.bite));
    const double decay = test_support::DecayTime(Kicked(chaos, 1.0), kFs, 60.0);
    EXPECT_EQ(std::isinf(decay), c.sings) << c.bite << " " << c.peak;
  }
}

// At bite 0 and full PEAK the scream is on the cutoff's pitch.
TEST(Chaos, FullPeakSingsAtTheCutoff) {
  for (double cutoff : {200.0, 1000.0, 5000.0}) {
    Chaos chaos({.fs = kFs, .cutoff = cutoff, .peak = 1.0});
    const std::vector<double> out = Kicked(chaos, 0.5);
    const double pitch =
        test_support::OscillationPitch(std::span(out).last(Samples(0.25, kFs)), kFs, cutoff / 2, cutoff * 2);
    EXPECT_NEAR(test_support::CentsBetween(pitch, cutoff), 0.0, 30.0) << cutoff;
  }
}

// TYPE fades from low-pass (up to 0.4) to band-pass (from 0.6); both are 1/D = -6 dB at
// the cutoff at PEAK 0, but only the low-pass passes a tenth of it.
TEST(Chaos, TypeFadesFromLowPassToBandPass) {
  const struct {
    double type, freq, expectedDb;
  } cases[] = {
      {0.4, 1000.0, -6.02}, {0.6, 1000.0, -6.02}, {0.0, 100.0, -0.09}, {0.4, 100.0, -0.09}, {0.6, 100.0, -20.1}};
  for (const auto& c : cases) {
    Chaos chaos({.fs = kFs, .type = c.type});
    EXPECT_NEAR(GainDbAt(chaos.process, c.freq, kFs), c.expectedDb, 0.1) << c.type << " at " << c.freq;
  }
}

// CHAOS BITE glides with a 5 ms time constant, counted in coefficient updates, at either
// update interval; the drive shaper steepens with it.
TEST(Chaos, BiteGlidesOverFiveMilliseconds) {
  for (int interval : {8, 2}) {
    Chaos chaos({.fs = kFs, .coeffInterval = interval});
    chaos.filter.SetExtra(fe::kChaosBite, 1.0);
    std::size_t n = 0;
    while (chaos.filter.bite.value < 1 - std::exp(-1.0)) {
      chaos.process(0.0);
      ++n;
    }
    EXPECT_NEAR(static_cast<double>(n), 0.005 * kFs, interval) << interval;
  }
  Chaos bitten({.fs = kFs}, Bite(1.0));
  EXPECT_DOUBLE_EQ(bitten.filter.DriveShape(0.5), fe::PadeTanh(1.5) / 3);
}

}  // namespace
