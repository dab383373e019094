#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "FilterEngine/flavors/CreamFilter.h"
#include "FilterEngine/flavors/LiquidFilter.h"
#include "tests/flavors/RateInvariance.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FlavorHarness.h"

namespace {

using test_support::FlavorSettings;

template <class Model = fe::LiquidFilter>
double GainDb(const FlavorSettings& settings, double freq) {
  Model filter;
  test_support::Prepare(filter, settings);
  return test_support::GainDbAt(test_support::Processor(filter), freq, settings.fs);
}

// A quarter second, one second after an impulse: the ring either still sounds or has died away.
std::vector<double> ImpulseTail(const FlavorSettings& settings) {
  fe::LiquidFilter filter;
  test_support::Prepare(filter, settings);
  std::vector<double> input(static_cast<std::size_t>(1.25 * settings.fs), 0.0);
  input[0] = 0.1;
  const std::vector<double> out = test_support::Render(test_support::Processor(filter), input);
  return {out.end() - static_cast<std::ptrdiff_t>(0.25 * settings.fs), out.end()};
}

double OscillationCents(const FlavorSettings& settings) {
  const std::vector<double> tail = ImpulseTail(settings);
  const double pitch = test_support::OscillationPitch(tail, settings.fs, settings.cutoff / 2, settings.cutoff * 2);
  return test_support::CentsBetween(pitch, settings.cutoff);
}

// Bilinear one-pole prototype at the probe frequency: w is the prewarped frequency ratio.
double PrototypeRatio(double freq, double fc, double fs) {
  return std::tan(std::numbers::pi * freq / fs) / std::tan(std::numbers::pi * fc / fs);
}

// At PEAK 0 the ladder is four equal one-poles: |H| = 1 / (1 + w^2)^2, 12 dB down at the
// cutoff and falling 24 dB per octave; small signals hear the same as CREAM there.
TEST(LiquidFilter, OpenLoopIsFourEqualOnePoles) {
  for (double fc : {250.0, 1000.0, 4000.0}) {
    for (double ratio : {0.25, 0.4349, 1.0, 2.0, 4.0}) {
      SCOPED_TRACE(testing::Message() << "cutoff " << fc << " at " << ratio << " of it");
      const double w = PrototypeRatio(ratio * fc, fc, 96000.0);
      EXPECT_NEAR(GainDb({.cutoff = fc}, ratio * fc), -40.0 * std::log10(1.0 + w * w), 0.02);
      EXPECT_NEAR(GainDb({.cutoff = fc}, ratio * fc), GainDb<fe::CreamFilter>({.cutoff = fc}, ratio * fc), 0.01);
    }
    EXPECT_NEAR(GainDb({.cutoff = fc}, fc), -12.04, 0.02);
    EXPECT_NEAR(GainDb({.cutoff = fc}, 0.0), 0.0, 1e-6);
  }
}

// The input gain 1 + 0.85k makes up most of the low-pass loss 1/(1+k) of the feedback.
TEST(LiquidFilter, DcGainKeepsMostOfTheLevelAsPeakRises) {
  struct Case {
    double peak, dcDb;
  };
  for (const Case c : {Case{0.35, -0.60}, Case{0.8, -1.10}}) {
    SCOPED_TRACE(c.peak);
    EXPECT_NEAR(GainDb({.peak = c.peak}, 0.0), c.dcDb, 0.02);
  }
}

// TYPE 0.5 is the two-pole band-pass 2(y1 - y2), |H| = 2w / (1 + w^2), unity at the cutoff;
// TYPE 1 the two-pole high-pass u - 2y1 + y2, |H| = w^2 / (1 + w^2), 6 dB down at the cutoff.
TEST(LiquidFilter, TypeMorphsToBandPassAndHighPass) {
  const double fc = 1000.0;
  for (double ratio : {0.125, 0.5, 1.0, 2.0, 8.0}) {
    SCOPED_TRACE(ratio);
    const double w = PrototypeRatio(ratio * fc, fc, 96000.0);
    EXPECT_NEAR(GainDb({.cutoff = fc, .type = 0.5}, ratio * fc), test_support::ToDb(2 * w / (1 + w * w)), 0.02);
    EXPECT_NEAR(GainDb({.cutoff = fc, .type = 1.0}, ratio * fc), test_support::ToDb(w * w / (1 + w * w)), 0.02);
  }
  EXPECT_LT(GainDb({.cutoff = fc, .type = 1.0}, 0.0), -100.0);
}

// The high-pass passes the input gain 1 + 0.85k straight through, so it gets louder with PEAK.
TEST(LiquidFilter, HighPassPassBandGrowsWithPeak) {
  struct Case {
    double peak, passDb;
  };
  for (const Case c : {Case{0.0, 0.0}, Case{0.35, 4.47}, Case{0.8, 12.55}, Case{1.0, 13.82}}) {
    SCOPED_TRACE(c.peak);
    EXPECT_NEAR(GainDb({.cutoff = 200.0, .peak = c.peak, .type = 1.0}, 10000.0), c.passDb, 0.1);
  }
}

TEST(LiquidFilter, SelfOscillatesFromAboutPeak083) {
  EXPECT_TRUE(fe::LiquidFilter().CanSelfOscillate());
  EXPECT_LT(test_support::PeakLevel(ImpulseTail({.peak = 0.8})), 1e-8) << "decays at PEAK 0.8";
  EXPECT_GT(test_support::PeakLevel(ImpulseTail({.peak = 0.84})), 0.05) << "sings at PEAK 0.84";
  EXPECT_GT(test_support::PeakLevel(ImpulseTail({.peak = 1.0})), 0.2);
}

TEST(LiquidFilter, OscillatesAtTheCutoff) {
  for (double fs : {96000.0, 192000.0}) {
    for (double fc : {250.0, 1000.0, 4000.0, 10000.0}) {
      SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
      EXPECT_NEAR(OscillationCents({.fs = fs, .cutoff = fc, .peak = 1.0}), 0.0, 35.0);
    }
  }
}

TEST(LiquidFilter, SameResponseAndPitchAtEitherRate) {
  flavor_test::ExpectSameResponseAtEitherRate([](const FlavorSettings& s, double freq) { return GainDb(s, freq); },
                                              {100.0, 700.0, 1000.0, 2500.0, 5000.0});
  for (const flavor_test::RatePair r : flavor_test::kOversampledRatePairs) {
    SCOPED_TRACE(testing::Message() << "cutoff " << r.cutoff << " at " << r.fsA << " and " << r.fsB << " Hz");
    EXPECT_NEAR(OscillationCents({.fs = r.fsA, .cutoff = r.cutoff, .peak = 1.0}),
                OscillationCents({.fs = r.fsB, .cutoff = r.cutoff, .peak = 1.0}), 5.0);
  }
}

TEST(LiquidFilter, LoudInputAtFullPeakStaysFinite) {
  for (double fs : {96000.0, 192000.0}) {
    for (double fc : {20.0, 1000.0, 0.45 * fs}) {
      for (double type : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc << ", type " << type);
        fe::LiquidFilter filter;
        test_support::Prepare(filter, {.fs = fs, .cutoff = fc, .peak = 1.0, .type = type});
        const std::vector<double> input = test_support::SpikedSine(110.0, fs, 20000, 10.0);
        const std::vector<double> out = test_support::Render(test_support::Processor(filter), input);
        EXPECT_TRUE(test_support::AllFinite(out));
        EXPECT_LT(test_support::PeakLevel(out), 200.0);
      }
    }
  }
}

}  // namespace
