/*
 * Measures a SandFilter from outside, through single-frequency gains, impulse decay and rendered
 * peaks, and holds the results against closed-form two-pole theory. GainDb builds and prepares a
 * fresh filter for each probe, so no state carries over from one frequency to the next, while
 * TwoPoleDb gives the expected level without running a filter. The theory is linear but the model
 * saturates, so those comparisons need quiet probes; the loud tests check bounds instead of exact
 * levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "FilterEngine/flavors/SandFilter.h"
#include "tests/flavors/RateInvariance.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FlavorHarness.h"

namespace {

using test_support::FlavorSettings;
using Complex = std::complex<double>;

double GainDb(const FlavorSettings& settings, double freq, double amplitude = 0.01) {
  fe::SandFilter filter;
  test_support::Prepare(filter, settings);
  return test_support::GainDbAt(test_support::Processor(filter), freq, settings.fs, {.amplitude = amplitude});
}

// The bilinear image of the analogue two-pole with damping D; lowWeight and highWeight mix
// its low- and high-pass outputs.
double TwoPoleDb(double freq, double fc, double fs, double D, double lowWeight, double highWeight) {
  const double w = std::tan(std::numbers::pi * freq / fs) / std::tan(std::numbers::pi * fc / fs);
  // At the cutoff w is 1, the real part vanishes and |H| becomes |lowWeight - highWeight| / D.
  // Weights 1 and 0.5 with D = 1.4 give 0.357, or -8.9 dB.
  const Complex denominator(1.0 - w * w, D * w);
  return test_support::ToDb(std::abs((lowWeight - highWeight * w * w) / denominator));
}

// At PEAK 0 the damping is 1.4: the low-pass is 1/1.4 (-2.92 dB) at the cutoff; TYPE 0.5
// sums low- and high-pass; TYPE 1 is the high-pass alone.
TEST(SandFilter, SmallSignalsSeeTheTwoPoleResponse) {
  struct Case {
    double type, low, high;
  };
  // TYPE 0.5 is left out because both weights are 1 there: at ratio 1 the numerator 1 - w^2 is
  // zero and no finite level exists to compare.
  for (const Case c : {Case{0.0, 1.0, 0.0}, Case{0.25, 1.0, 0.5}, Case{0.75, 0.5, 1.0}, Case{1.0, 0.0, 1.0}}) {
    for (double fc : {300.0, 3000.0}) {
      for (double ratio : {0.125, 0.5, 1.0, 2.0, 8.0}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", cutoff " << fc << " at " << ratio << " of it");
        EXPECT_NEAR(GainDb({.cutoff = fc, .type = c.type}, ratio * fc),
                    TwoPoleDb(ratio * fc, fc, 96000.0, 1.4, c.low, c.high), 0.03);
      }
    }
  }
  EXPECT_NEAR(GainDb({.cutoff = 1000.0}, 1000.0), -2.92, 0.02);
}

TEST(SandFilter, BandRejectNotchSitsOnTheCutoff) {
  for (double fc : {200.0, 1000.0, 5000.0}) {
    SCOPED_TRACE(fc);
    // A curve without any dip below 0 dB would leave deepestCents at 0 and meet the position
    // check, so the depth check is needed as well. By the formula the level is about -35 dB at 20
    // cents off and -56 dB at 2 cents off, so -40 dB needs a notch close to the cutoff.
    double deepest = 0.0, deepestCents = 0.0;
    for (double cents = -20.0; cents <= 20.0; cents += 2.0) {
      const double db = GainDb({.cutoff = fc, .type = 0.5}, fc * std::exp2(cents / 1200.0));
      if (db < deepest) {
        deepest = db;
        deepestCents = cents;
      }
    }
    EXPECT_NEAR(deepestCents, 0.0, 2.0);
    EXPECT_LT(deepest, -40.0);
  }
}

// At PEAK 1 the damping falls to 0.035: the low-pass rises to 1/0.035 (+29 dB) at the
// cutoff for small signals, yet the ring still dies away.
TEST(SandFilter, FullPeakResonatesButNeverSustains) {
  EXPECT_FALSE(fe::SandFilter().CanSelfOscillate());
  // The probe is ten times quieter than the default: a gain of 1/0.035, about 28.6, would lift
  // 0.01 to 0.29 at the output, where saturation could pull the reading down.
  for (double fc : {1000.0, 4000.0}) EXPECT_NEAR(GainDb({.cutoff = fc, .peak = 1.0}, fc, 1e-3), 29.1, 0.2) << fc;
  for (double fc : {200.0, 1000.0, 5000.0}) {
    fe::SandFilter filter;
    test_support::Prepare(filter, {.cutoff = fc, .peak = 1.0});
    // In the linear model the ring shrinks as exp(-0.0175 * 2 * pi * fc * t), so the lowest cutoff
    // is the slowest: 200 Hz takes about 0.31 s to fall by 60 dB.
    EXPECT_LT(test_support::ImpulseDecayTime(test_support::Processor(filter), 96000.0, 60.0, 1.5), 1.0) << fc;
  }
}

TEST(SandFilter, SilenceInGivesExactlySilenceOut) {
  for (double peak : {0.0, 0.5, 1.0}) {
    for (double type : {0.0, 0.5, 1.0}) {
      fe::SandFilter filter;
      test_support::Prepare(filter, {.peak = peak, .type = type});
      const std::vector<double> out = test_support::RenderSilence(test_support::Processor(filter), 4800);
      EXPECT_EQ(test_support::PeakLevel(out), 0.0) << "peak " << peak << ", type " << type;
    }
  }
}

TEST(SandFilter, DriveShapeIsTheOffsetSaturator) {
  fe::SandFilter filter;
  EXPECT_NEAR(filter.DriveShape(0.0), 0.0, 1e-17);
  EXPECT_NEAR(filter.DriveShape(50.0), 0.654, 0.001);
  EXPECT_NEAR(filter.DriveShape(-50.0), -0.679, 0.001);
  // The slope at zero is slightly below 1, so this checks the quotient; an absolute check on so
  // small an output would need a far tighter tolerance.
  EXPECT_NEAR(filter.DriveShape(1e-4) / 1e-4, 0.99965, 1e-5);
}

// The saturating integrators let a resonant square wave swing well past its input, but no further.
TEST(SandFilter, LoudSignalsStayFiniteAndBounded) {
  std::vector<double> square(96000);
  // The sign flips every 480 samples, which makes a 100 Hz square at 96 kHz.
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 480) % 2 ? 1.0 : -1.0;
  fe::SandFilter resonant;
  test_support::Prepare(resonant, {.cutoff = 1000.0, .peak = 1.0});
  const double swing = test_support::PeakLevel(test_support::Render(test_support::Processor(resonant), square));
  EXPECT_GT(swing, 2.0);
  EXPECT_LT(swing, 8.0);

  for (double fs : {96000.0, 192000.0}) {
    // These cutoffs take tan(pi * fc / fs) from about 0.0003 (20 Hz at 192 kHz) to 6.3 (0.45 of
    // the rate).
    for (double fc : {20.0, 1000.0, 0.45 * fs}) {
      for (double type : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc << ", type " << type);
        fe::SandFilter filter;
        test_support::Prepare(filter, {.fs = fs, .cutoff = fc, .peak = 1.0, .type = type});
        const std::vector<double> input = test_support::SpikedSine(110.0, fs, 20000, 10.0);
        const std::vector<double> out = test_support::Render(test_support::Processor(filter), input);
        EXPECT_TRUE(test_support::AllFinite(out));
        EXPECT_LT(test_support::PeakLevel(out), 200.0);
      }
    }
  }
}

TEST(SandFilter, SameResponseAtEitherRate) {
  const auto gainDb = [](const FlavorSettings& settings, double freq) { return GainDb(settings, freq); };
  // The shared check runs at a 1000 Hz cutoff and includes TYPE 0.5, so 1000 Hz must stay off this
  // list: it is the notch, where tiny differences become many dB.
  flavor_test::ExpectSameResponseAtEitherRate(gainDb, {100.0, 700.0, 1300.0, 2500.0, 5000.0});
}

}  // namespace
