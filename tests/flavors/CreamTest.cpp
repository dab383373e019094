/*
 * Checks the four-pole ladder filter from outside, through gain, decay, pitch and level
 * measurements, and at a few points by reading its ramped coefficients directly. Most tests build
 * a Cream, which prepares a filter with the given settings, then feed its sample processor a sine,
 * a square or a single kick. Filter state carries over from one call to the next, so tests that
 * compare settings build a fresh instance for each.
 */
#include "FilterEngine/flavors/CreamFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"
#include "tests/support/AllocationTrap.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FlavorHarness.h"

namespace {

using test_support::FlavorSettings;
using test_support::GainDbAt;

// A prepared CREAM instance and its engine-style sample loop.
struct Cream {
  // The default member initializers run before this body, so process is already built from filter
  // when Prepare applies the settings. That also requires filter to be declared ahead of process.
  explicit Cream(const FlavorSettings& settings) { test_support::Prepare(filter, settings); }
  fe::CreamFilter filter;
  test_support::SampleProcessor process = test_support::Processor(filter);
};

// Excites the filter with one 0.1 sample followed by silence, so whatever remains later is its own
// ringing. The length must come to at least one sample, since in[0] is written unconditionally.
std::vector<double> Kicked(Cream& cream, double seconds) {
  std::vector<double> in(static_cast<std::size_t>(seconds * cream.filter.fs), 0.0);
  in[0] = 0.1;
  return test_support::Render(cream.process, in);
}

TEST(Cream, DriveSaturatesSoftly) {
  fe::CreamFilter filter;
  EXPECT_EQ(filter.DriveShape(0.7), fe::PadeTanh(0.7));
}

// Without resonance the three TYPE shapes are four matched one-poles combined.
TEST(Cream, ShapesWithoutResonance) {
  // One pole is down 3.01 dB at the cutoff, so four give -12.04. At 435 Hz each loses 10*log10(1 +
  // 0.435^2) = 0.75 dB, again 3.01 in total.
  const struct {
    double type;
    double freq;
    double expectedDb;
  } cases[] = {
      {0.0, 1000.0, -12.04}, {0.0, 435.0, -3.01},   {0.0, 0.0, 0.0},
      {0.5, 1000.0, 0.0},    {1.0, 10000.0, -0.16}, {1.0, 1000.0, -12.04},
  };
  for (const auto& c : cases) {
    Cream cream({.cutoff = 1000.0, .peak = 0.0, .type = c.type});
    EXPECT_NEAR(GainDbAt(cream.process, c.freq, 96000.0), c.expectedDb, 0.1) << c.type << " at " << c.freq;
  }
}

// Both pairs of probe frequencies lie 8 and 16 times away from the cutoff, far enough for the
// slope to be close to its asymptote of 6 dB per pole.
TEST(Cream, LowpassFallsTwentyFourDecibelsPerOctave) {
  Cream cream({.cutoff = 200.0});
  const double octaveSlope = GainDbAt(cream.process, 3200.0, 96000.0) - GainDbAt(cream.process, 1600.0, 96000.0);
  EXPECT_NEAR(octaveSlope, -24.0, 0.5);
  Cream highpass({.cutoff = 4000.0, .type = 1.0});
  EXPECT_NEAR(GainDbAt(highpass.process, 250.0, 96000.0) - GainDbAt(highpass.process, 500.0, 96000.0), -24.0, 0.5);
}

// Negative feedback k around a unity-gain loop passes 1/(1+k) at DC: a sign error or a
// hidden unit delay in the loop solve shows here first.
TEST(Cream, FeedbackLowersTheDcGain) {
  // Solving 1/(1+k) for k, -4.74 dB means about 0.73 and -13.44 dB about 3.7. The latter is just
  // under 4, where four equal poles, passing a quarter at the cutoff with half a turn of phase,
  // begin to oscillate.
  const struct {
    double peak;
    double expectedDb;
  } cases[] = {{0.0, 0.0}, {0.35, -4.74}, {0.8, -13.44}};
  for (const auto& c : cases) {
    Cream cream({.peak = c.peak});
    EXPECT_NEAR(GainDbAt(cream.process, 0.0, 96000.0), c.expectedDb, 0.05) << c.peak;
  }
}

TEST(Cream, SelfOscillationStartsNearPeak083) {
  for (double peak : {0.8, 0.82}) {
    Cream cream({.peak = peak});
    EXPECT_LT(test_support::DecayTime(Kicked(cream, 2.0), 96000.0, 60.0), 1.0) << peak;
  }
  for (double peak : {0.84, 0.9}) {
    Cream cream({.peak = peak});
    const std::vector<double> out = Kicked(cream, 2.0);
    EXPECT_GT(test_support::Rms(std::span(out).last(9600)), 0.02) << peak;
  }
}

// Full PEAK sings on its own at the cutoff, at either oversampled rate, across the range.
TEST(Cream, OscillatesAtTheCutoffPitch) {
  for (double fs : {96000.0, 192000.0}) {
    for (double fc : {100.0, 1000.0, 3000.0, 10000.0}) {
      SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
      Cream cream({.fs = fs, .cutoff = fc, .peak = 1.0});
      const std::vector<double> out = Kicked(cream, 0.6);
      const auto tail = std::span(out).last(static_cast<std::size_t>(0.2 * fs));
      // The search stops at 1.9 times the cutoff to keep the octave above out of range.
      const double pitch = test_support::OscillationPitch(tail, fs, fc / 2.0, fc * 1.9);
      EXPECT_NEAR(test_support::CentsBetween(pitch, fc), 0.0, 35.0);
      EXPECT_NEAR(test_support::Rms(tail), 0.16, 0.03);
    }
  }
}

TEST(Cream, LoudInputAtFullPeakStaysFinite) {
  for (double type : {0.0, 0.5, 1.0}) {
    for (double fc : {50.0, 2000.0, 0.49 * 96000.0}) {
      Cream cream({.cutoff = fc, .peak = 1.0, .type = type});
      std::vector<double> square(48000);
      // Integer division flips the sign every 200 samples, giving a 240 Hz square at 96 kHz.
      for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 200) % 2 ? 10.0 : -10.0;
      const std::vector<double> out = test_support::Render(cream.process, square);
      EXPECT_TRUE(test_support::AllFinite(out)) << type << " " << fc;
      EXPECT_LT(test_support::PeakLevel(out), 200.0) << type << " " << fc;
    }
  }
}

// The stage saturators hold every stage input within +-1, so the low-pass output cannot
// exceed it however hard the ladder is driven (one-poles below fs/4 do not overshoot).
TEST(Cream, LowpassOutputIsBoundedByTheStageSaturators) {
  Cream cream({.cutoff = 5000.0, .peak = 1.0});
  const std::vector<double> out = test_support::Render(cream.process, test_support::Sine(150.0, 96000.0, 48000, 50.0));
  EXPECT_LE(test_support::PeakLevel(out), 1.0);
}

TEST(Cream, CutoffAndPeakRampOverOneIntervalTypeJumps) {
  Cream cream({.cutoff = 1000.0, .peak = 0.3, .type = 0.0});
  fe::CreamFilter& f = cream.filter;
  f.UpdateCoeffs();
  EXPECT_EQ(f.g.increment, 0.0) << "unchanged inputs after Reset ramp nowhere";
  EXPECT_EQ(f.k.increment, 0.0);

  f.cutoff = 2000.0;
  f.peak = 1.0;
  f.type = 1.0;
  f.UpdateCoeffs();
  EXPECT_EQ(f.mix.input, 1.0) << "TYPE lands at once";
  // The ramp is spread over coeffInterval samples, so exactly that many Process calls bring g and
  // k to their targets. The small tolerances below allow for rounding in the summed increments.
  for (int i = 0; i < f.coeffInterval; ++i) f.Process(0.0);
  EXPECT_NEAR(f.g.value, fe::Prewarp(2000.0, f.fs), 1e-15);
  EXPECT_NEAR(f.k.value, 12.0, 1e-13);
}

TEST(Cream, IgnoresExtrasAndDriveShapingLeavesItUntouched) {
  Cream plain({.cutoff = 800.0, .peak = 0.6});
  Cream disturbed({.cutoff = 800.0, .peak = 0.6});
  for (int p = 0; p < fe::kNumParams; ++p) disturbed.filter.SetExtra(static_cast<fe::PParam>(p), fe::kPSpecs[p].max);
  disturbed.filter.SetChannel(1);
  disturbed.filter.Ping(1.0);
  const std::vector<double> in = test_support::Sine(300.0, 96000.0, 2000, 0.5);
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Shaping halfway through the run, with the ladder already ringing, would expose any state
    // that DriveShape shared with Process.
    if (i == 1000)
      for (int j = 0; j < 1000; ++j) disturbed.filter.DriveShape(0.1 * j);
    ASSERT_EQ(plain.process(in[i]), disturbed.process(in[i])) << i;
  }
}

TEST(Cream, ProcessingAllocatesNothing) {
  Cream cream({.peak = 0.9});
  // The trap starts after construction, so only allocations made while processing are counted.
  test_support::AllocationTrap trap;
  for (int i = 0; i < 4096; ++i) cream.process(i % 64 == 0 ? 0.5 : 0.0);
  EXPECT_EQ(trap.Count(), 0u);
}

}  // namespace
