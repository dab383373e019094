#include "FilterEngine/flavors/CombFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FilterEngine/dsp/Shapers.h"
#include "tests/flavors/PreparedFlavor.h"
#include "tests/support/AllocationTrap.h"

namespace {

using flavor_test::Prepared;
using flavor_test::Samples;
using test_support::AmplitudeAt;
using test_support::CentsBetween;
using test_support::FlavorSettings;
using test_support::Render;
using test_support::RenderSilence;
using Comb = Prepared<fe::CombFilter>;

// The pluck after the 4 ms input fade-in that follows a reset.
std::vector<double> Plucked(Comb& comb, double seconds) {
  RenderSilence(comb.process, Samples(0.01, comb.filter.fs));
  comb.filter.Ping(1.0);
  return RenderSilence(comb.process, Samples(seconds, comb.filter.fs));
}

// Frequency of the strongest component within +-1 % of freq, by golden-section search.
double SpectralPeak(std::span<const double> signal, double freq, double fs) {
  const double ratio = 0.6180339887498949;
  double lo = freq * 0.99, hi = freq * 1.01;
  double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
  double atA = AmplitudeAt(signal, a, fs), atB = AmplitudeAt(signal, b, fs);
  for (int i = 0; i < 30; ++i) {
    if (atA < atB) {
      lo = a;
      a = b;
      atA = atB;
      b = lo + ratio * (hi - lo);
      atB = AmplitudeAt(signal, b, fs);
    } else {
      hi = b;
      b = a;
      atB = atA;
      a = hi - ratio * (hi - lo);
      atA = AmplitudeAt(signal, a, fs);
    }
  }
  return 0.5 * (lo + hi);
}

// Level of the tone alone: a loop latched onto DC would otherwise count as loud.
double AcRms(std::span<const double> signal) {
  double mean = 0.0;
  for (double v : signal) mean += v / static_cast<double>(signal.size());
  double sum = 0.0;
  for (double v : signal) sum += (v - mean) * (v - mean);
  return std::sqrt(sum / static_cast<double>(signal.size()));
}

TEST(Comb, DriveSaturatesSoftly) {
  fe::CombFilter filter;
  EXPECT_EQ(filter.DriveShape(0.7), fe::PadeTanh(0.7));
}

// A pluck of the full comb rings at CUTOFF, measured by autocorrelation.
TEST(Comb, PluckRingsAtTheCutoff) {
  for (double fs : {96000.0, 192000.0}) {
    for (double cutoff : {55.0, 110.0, 261.63, 500.0, 1000.0}) {
      Comb comb({.fs = fs, .cutoff = cutoff, .peak = 0.9});
      const std::vector<double> out = Plucked(comb, 0.6);
      const double pitch =
          test_support::OscillationPitch(std::span(out).subspan(Samples(0.05, fs)), fs, cutoff / 1.5, cutoff * 1.5);
      EXPECT_NEAR(CentsBetween(pitch, cutoff), 0.0, 3.0) << fs << " " << cutoff;
    }
  }
}

// One instance follows every cutoff move and a change of rate: nothing of an earlier setting
// lingers in its coefficients.
TEST(Comb, PluckFollowsCutoffAndRateChanges) {
  const struct {
    double fs, cutoff;
    bool prepared;  // readied at the rate again, as when the engine's rate changes
  } steps[] = {{96000.0, 110.0, true},    {96000.0, 1000.0, false}, {192000.0, 1000.0, true},
               {192000.0, 261.63, false}, {96000.0, 261.63, true},  {96000.0, 55.0, false}};
  Comb comb({.fs = steps[0].fs, .cutoff = steps[0].cutoff, .peak = 0.9});
  for (const auto& step : steps) {
    if (step.prepared) {
      test_support::Prepare(comb.filter, {.fs = step.fs, .cutoff = step.cutoff, .peak = 0.9});
    } else {
      comb.filter.cutoff = step.cutoff;
    }
    const std::vector<double> out = Plucked(comb, 0.6);
    const double pitch = test_support::OscillationPitch(std::span(out).subspan(Samples(0.05, step.fs)), step.fs,
                                                        step.cutoff / 1.5, step.cutoff * 1.5);
    EXPECT_NEAR(CentsBetween(pitch, step.cutoff), 0.0, 3.0) << step.fs << " " << step.cutoff;
  }
}

// TYPE 0.5 is the odd-harmonic comb alone: its fundamental is CUTOFF too, and its even
// harmonics are far below their odd neighbours.
TEST(Comb, OddCombKeepsTheFundamentalAndDropsEvenHarmonics) {
  for (double fs : {96000.0, 192000.0}) {
    for (double cutoff : {55.0, 261.63, 1000.0}) {
      Comb comb({.fs = fs, .cutoff = cutoff, .peak = 0.9, .type = 0.5});
      RenderSilence(comb.process, Samples(0.01, fs));
      const std::vector<double> out = Render(comb.process, flavor_test::Impulse(Samples(0.5, fs), 0.1));
      const double fundamental = SpectralPeak(out, cutoff, fs);
      EXPECT_NEAR(CentsBetween(fundamental, cutoff), 0.0, 3.0) << fs << " " << cutoff;
      const double first = AmplitudeAt(out, fundamental, fs);
      const double second = AmplitudeAt(out, SpectralPeak(out, 2 * cutoff, fs), fs);
      const double third = AmplitudeAt(out, SpectralPeak(out, 3 * cutoff, fs), fs);
      EXPECT_LT(test_support::ToDb(second / std::min(first, third)), -20.0) << fs << " " << cutoff;
    }
  }
}

// Above unity feedback (PEAK 1) the loop's shaper holds a steady tone; below it the ring dies.
TEST(Comb, FullPeakSustainsLowerPeaksDecay) {
  const struct {
    double peak;
    bool sustains;
  } cases[] = {{1.0, true}, {0.9, false}, {0.5, false}};
  const double fs = 96000.0;
  for (const auto& c : cases) {
    Comb comb({.fs = fs, .cutoff = 261.63, .peak = c.peak});
    const std::vector<double> out = Plucked(comb, 2.0);
    const double early = AcRms(std::span(out).subspan(Samples(0.1, fs), Samples(0.2, fs)));
    const double late = AcRms(std::span(out).last(Samples(0.2, fs)));
    if (c.sustains) {
      EXPECT_GT(late, 0.5 * early) << c.peak;
    } else {
      EXPECT_LT(late, 0.25 * early) << c.peak;
    }
  }
}

// Above unity feedback the loop must keep ringing on its fundamental after a burst, never
// latch onto DC: a latched loop holds its shaper saturated and the comb falls silent (the
// engine's DC blocker removes what is left). Without a blocker in the loop, a good part of
// these bursts latched.
TEST(Comb, FullPeakKeepsRingingAfterABurst) {
  const double fs = 96000.0;
  for (double cutoff : {55.0, 261.63, 800.0, 3000.0}) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
      Comb comb({.fs = fs, .cutoff = cutoff, .peak = 1.0});
      std::vector<double> in = flavor_test::Noise(Samples(0.05, fs), 0.5, seed * 7919u);
      in.resize(Samples(1.0, fs), 0.0);
      const std::vector<double> out = Render(comb.process, in);
      EXPECT_GT(AcRms(std::span(out).last(Samples(0.25, fs))), 0.02) << cutoff << " seed " << seed;
    }
  }
}

// TYPE 1 is the six-stage phaser: notches where the all-pass chain turns by 180, 540 and
// 900 degrees, at tan 15, 45 and 75 degrees times the cutoff.
TEST(Comb, PhaserNotchesSitAtTheAllPassCrossings) {
  const double fs = 96000.0, cutoff = 1000.0;
  for (double ratio : {0.2679, 1.0, 3.732}) {
    Comb comb({.fs = fs, .cutoff = cutoff, .type = 1.0});
    const double notch = cutoff * ratio;
    double deepestAt = 0.0, deepest = INFINITY;
    for (int step = -20; step <= 20; ++step) {
      const double f = notch * (1 + 0.001 * step);
      const double db = test_support::GainDbAt(comb.process, f, fs);
      if (db < deepest) std::tie(deepest, deepestAt) = std::pair(db, f);
    }
    EXPECT_NEAR(deepestAt / notch, 1.0, 0.006) << ratio;
    EXPECT_LT(deepest, -30.0) << ratio;
    EXPECT_GT(test_support::GainDbAt(comb.process, notch * 1.3, fs), -12.0) << ratio;
  }
}

// A pluck right after a reset passes through the 4 ms input fade-in.
TEST(Comb, PluckAfterResetIsFadedIn) {
  const double fs = 96000.0;
  Comb comb({.fs = fs, .cutoff = 100.0, .peak = 0.5});
  comb.filter.Ping(1.0);
  const std::vector<double> out = RenderSilence(comb.process, Samples(0.008, fs));
  const std::size_t fade = Samples(0.004, fs);
  for (std::size_t n = 0; n < fade; ++n) ASSERT_LE(std::abs(out[n]), 0.6 * (n + 1) / fade) << n;
  EXPECT_GT(test_support::PeakLevel(std::span(out).last(fade)), 0.3);
}

// The rings are made with the instance. Reads right after a reset start behind index 0 and
// wrap; at every rate and cutoff extreme they stay inside the rings and nothing is allocated.
TEST(Comb, RingsStayInRangeWithoutAllocating) {
  const struct {
    double fs, cutoff;
  } rigs[] = {{768000.0, 10.0}, {768000.0, 20000.0}, {88200.0, 10.0}, {88200.0, 20000.0}, {1536000.0, 10.0}};
  for (const auto& r : rigs) {
    Comb comb({.fs = r.fs, .cutoff = r.cutoff, .peak = 1.0});
    const std::vector<double> noise = flavor_test::Noise(Samples(0.1, r.fs), 10.0);
    std::vector<double> out;
    out.reserve(noise.size() * 2);
    {
      test_support::AllocationTrap trap;
      comb.filter.Reset();
      comb.filter.Ping(1.0);
      for (double x : noise) out.push_back(comb.process(x));
      comb.filter.Reset();
      for (double x : noise) out.push_back(comb.process(0.01 * x));
      EXPECT_EQ(trap.Count(), 0u) << r.fs << " " << r.cutoff;
    }
    EXPECT_TRUE(test_support::AllFinite(out)) << r.fs << " " << r.cutoff;
  }
}

}  // namespace
