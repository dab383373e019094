/*
 * Tests the signal building blocks one at a time: saturators, cutoff prewarping, coefficient
 * ramps, one-pole and state-variable steps, the Flavor base class and the K35 section. For
 * frequency checks a step is wrapped in a SampleProcessor that carries the filter state from
 * sample to sample, and GainDbAt measures that wrapper at one frequency. Expected gains come from
 * the analogue prototypes, so prewarping has to place the cutoff correctly for them to hold.
 * Wrappers that capture by reference need their state or section to outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/flavors/K35Section.h"
#include "FilterEngine/smoothing/Ramp.h"
#include "tests/support/AudioProbe.h"

namespace {

using test_support::GainDbAt;
using test_support::SampleProcessor;

constexpr double kFs = 96000.0;

TEST(PadeTanh, FollowsTanhAndRailsExactlyBeyondItsRange) {
  EXPECT_EQ(fe::PadeTanh(0.0), 0.0);
  EXPECT_NEAR(fe::PadeTanh(4.97), 0.9999994, 1e-7);
  // The last point inside the range stays just under 1, so the step up to the rail is only about
  // 6e-7.
  EXPECT_LT(fe::PadeTanh(4.97), 1.0);
  EXPECT_NEAR(fe::PadeTanh(-4.97), -0.9999994, 1e-7);
  EXPECT_EQ(fe::PadeTanh(4.9701), 1.0);
  EXPECT_EQ(fe::PadeTanh(-4.9701), -1.0);
  EXPECT_EQ(fe::PadeTanh(1e300), 1.0);
  EXPECT_EQ(fe::PadeTanh(-std::numeric_limits<double>::infinity()), -1.0);
  // A NaN has to come out as NaN and not be turned into a rail value.
  EXPECT_TRUE(std::isnan(fe::PadeTanh(std::numeric_limits<double>::quiet_NaN())));
}

TEST(PadeTanh, StaysWithin1e4OfTanhAndNeverLeavesUnity) {
  double previous = -1.0;
  for (double x = -6.0; x <= 6.0; x += 0.001) {
    const double y = fe::PadeTanh(x);
    // The bound is nearly used up at the rail: tanh(4.9701) is about 0.9999036, so an output of
    // exactly 1 is 9.6e-5 away.
    EXPECT_NEAR(y, std::tanh(x), 1e-4) << x;
    EXPECT_LE(std::fabs(y), 1.0);
    // Comparing with the previous output also covers the joins between the curve and the two
    // rails.
    EXPECT_GE(y, previous) << "not monotone at " << x;
    previous = y;
  }
}

TEST(Prewarp, HoldsTheCutoffBetweenOneHertzAndJustBelowNyquist) {
  EXPECT_EQ(fe::Prewarp(0.2, kFs), fe::Prewarp(1.0, kFs));
  EXPECT_EQ(fe::Prewarp(-50.0, kFs), fe::Prewarp(1.0, kFs));
  EXPECT_EQ(fe::Prewarp(0.6 * kFs, kFs), fe::Prewarp(0.49 * kFs, kFs));
  // Prewarping follows tan(pi * fc / fs), which is tan(pi / 4) = 1 at a quarter of the sample
  // rate.
  EXPECT_NEAR(fe::Prewarp(kFs / 4.0, kFs), 1.0, 1e-12);
  EXPECT_TRUE(std::isfinite(fe::Prewarp(1e9, kFs)));
}

TEST(Ramp, ArrivesOnTheLastSampleOfItsInterval) {
  for (int interval : {1, 2, 8}) {
    fe::Ramp<double> ramp;
    ramp.Snap(0.3);
    const double target = 0.7;
    ramp.RampTo(target, interval);
    double last = 0.0;
    for (int i = 0; i < interval; ++i) last = ramp.Step();
    // Repeated addition rounds a little at each step, so arrival is checked within a few epsilons
    // and not exactly.
    EXPECT_NEAR(last, target, 4 * std::numeric_limits<double>::epsilon()) << interval;
  }
  fe::Ramp<double> resting;
  resting.Snap(0.5);
  resting.RampTo(0.5, 8);
  // The increment must be exactly 0, or a ramp at rest would drift as it is stepped.
  EXPECT_EQ(resting.increment, 0.0);
  fe::Ramp<double> jump;
  jump.RampTo(1.0, 0);
  EXPECT_EQ(jump.Step(), 1.0) << "an interval below 1 counts as 1";
}

SampleProcessor OnePoleLowpass(double fc, double& state) {
  const double g = fe::Prewarp(fc, kFs);
  // G is the one-pole's gain with its feedback already solved: at 1 kHz g is about 0.0327 and G
  // about 0.0317. G is copied, but the state belongs to the caller.
  return [G = g / (1.0 + g), &state](double x) { return fe::OnePoleStep(x, G, state); };
}

TEST(OnePoleStep, IsThreeDecibelsDownAtItsCutoff) {
  double state = 0.0;
  const SampleProcessor lowpass = OnePoleLowpass(1000.0, state);
  EXPECT_NEAR(GainDbAt(lowpass, 1000.0, kFs), -3.01, 0.02);
  EXPECT_NEAR(GainDbAt(lowpass, 0.0, kFs), 0.0, 1e-6);
  // The bilinear transform stretches the ratio of 8 to about 8.18, which gives -18.3 dB instead of
  // the analogue -18.1.
  EXPECT_NEAR(GainDbAt(lowpass, 8000.0, kFs), -18.2, 0.3);
}

TEST(SvfStep, ResponsesAtCutoffFollowTheDamping) {
  for (double D : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(D);
    const double g = fe::Prewarp(2000.0, kFs);
    auto output = [&](auto pick) -> SampleProcessor {
      // Each call makes a processor with its own zeroed states; mutable lets SvfStep update them
      // inside the lambda.
      return [=, s1 = 0.0, s2 = 0.0](double x) mutable { return pick(fe::SvfStep(x, g, D, s1, s2)); };
    };
    // Low-pass and high-pass both have a gain of 1 / D at the cutoff: +6 dB for 0.5, 0 dB for 1
    // and -6 dB for 2. The band-pass times D is therefore unity for any damping.
    const double atCutoff = -20.0 * std::log10(D);
    EXPECT_NEAR(GainDbAt(output([](fe::SvfOutputs o) { return o.lp; }), 2000.0, kFs), atCutoff, 0.05);
    EXPECT_NEAR(GainDbAt(output([](fe::SvfOutputs o) { return o.hp; }), 2000.0, kFs), atCutoff, 0.05);
    EXPECT_NEAR(GainDbAt(output([&](fe::SvfOutputs o) { return D * o.bp; }), 2000.0, kFs), 0.0, 0.05);
    EXPECT_NEAR(GainDbAt(output([](fe::SvfOutputs o) { return o.lp; }), 0.0, kFs), 0.0, 1e-6);
  }
}

TEST(PadeTanhWithRatio, AgreesWithTheShaperAndItsRatio) {
  // The points lie on both sides of the rail at 4.97 and close to 0, where a plain value / u would
  // become 0 / 0.
  for (double u : {-30.0, -4.98, -4.97, -1.3, -1e-6, 0.0, 1e-12, 0.25, 2.0, 4.9, 5.0, 1e6}) {
    SCOPED_TRACE(u);
    const fe::Shaped shaped = fe::PadeTanhWithRatio(u);
    EXPECT_NEAR(shaped.value, fe::PadeTanh(u), 1e-15);
    EXPECT_NEAR(shaped.ratio, fe::LinearisedRatio(fe::PadeTanh(u), u), 1e-15);
  }
  EXPECT_EQ(fe::PadeTanhWithRatio(7.0).value, 1.0);
  EXPECT_EQ(fe::PadeTanhWithRatio(-7.0).value, -1.0);
  EXPECT_TRUE(std::isnan(fe::PadeTanhWithRatio(std::nan("")).value));
}

TEST(LinearisedRatio, IsTheSaturatorGainAndOneNearZero) {
  EXPECT_EQ(fe::LinearisedRatio(fe::PadeTanh(2.0), 2.0), fe::PadeTanh(2.0) / 2.0);
  // At 0 the quotient is undefined, so the ratio has to return its limit, the saturator's slope of
  // 1.
  EXPECT_EQ(fe::LinearisedRatio(0.0, 0.0), 1.0);
  EXPECT_EQ(fe::LinearisedRatio(1e-10, 1e-10), 1.0);
}

// Overrides just these four methods, so CanSelfOscillate and DriveShape answer from the base
// class.
class TestFlavor : public fe::Flavor {
 public:
  void Reset() override {}
  double Process(double x) override { return x; }
  void UpdateCoeffs() override {}
  const char* Name() const override { return "TEST"; }
};

TEST(FlavorBase, NewInstanceDefaultsAndBaseAnswers) {
  TestFlavor flavor;
  EXPECT_EQ(flavor.coeffInterval, 8);
  EXPECT_EQ(flavor.fs, 96000.0);
  EXPECT_EQ(flavor.cutoff, 1000.0);
  EXPECT_EQ(flavor.peak, 0.0);
  EXPECT_EQ(flavor.type, 0.0);
  EXPECT_TRUE(flavor.CanSelfOscillate());
  for (double x : {-7.0, -0.3, 0.0, 0.8, 3.0}) EXPECT_EQ(flavor.DriveShape(x), fe::PadeTanh(x));
}

fe::K35Section MakeSection(bool highpass, double fc, double k) {
  fe::K35Section section;
  section.highpass = highpass;
  // Writes the ramp values directly and leaves the increments at their defaults; a test that wants
  // moving coefficients sets the increments itself.
  section.g.value = fe::Prewarp(fc, kFs);
  section.k.value = k;
  return section;
}

SampleProcessor Through(fe::K35Section& section) {
  // Captures the section by reference, so successive measurements continue from the state the
  // previous one left.
  return [&section](double x) { return section.Process(x); };
}

TEST(K35Section, SilenceInGivesExactlyZeroOut) {
  for (bool highpass : {false, true}) {
    fe::K35Section section = MakeSection(highpass, 1000.0, 1.8);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(section.Process(0.0), 0.0);
  }
}

// Without feedback each section is two one-poles: 6 dB down at the cutoff, unity in its band.
TEST(K35Section, OpenLoopIsTwoOnePoles) {
  fe::K35Section lowpass = MakeSection(false, 1000.0, 0.0);
  EXPECT_NEAR(GainDbAt(Through(lowpass), 0.0, kFs), 0.0, 0.01);
  // Two one-poles at 3.01 dB each.
  EXPECT_NEAR(GainDbAt(Through(lowpass), 1000.0, kFs), -6.02, 0.05);
  EXPECT_NEAR(GainDbAt(Through(lowpass), 10000.0, kFs), -40.0, 1.5);

  fe::K35Section highpass = MakeSection(true, 1000.0, 0.0);
  EXPECT_NEAR(GainDbAt(Through(highpass), 1000.0, kFs), -6.02, 0.05);
  EXPECT_NEAR(GainDbAt(Through(highpass), 20000.0, kFs), 0.0, 0.2);
  // At a twentieth of the cutoff each one-pole takes off about 26 dB, so roughly -52 dB is
  // expected.
  EXPECT_LT(GainDbAt(Through(highpass), 50.0, kFs), -45.0);
}

// Positive feedback raises a resonance at the cutoff; a sign error would cut it instead.
TEST(K35Section, FeedbackRaisesAResonanceAtTheCutoff) {
  for (bool highpass : {false, true}) {
    SCOPED_TRACE(highpass ? "highpass" : "lowpass");
    fe::K35Section open = MakeSection(highpass, 1000.0, 0.0);
    fe::K35Section resonant = MakeSection(highpass, 1000.0, 1.8);
    // The difference from the open loop isolates what the feedback adds, as both sections already
    // lose 6 dB at the cutoff.
    EXPECT_GT(GainDbAt(Through(resonant), 1000.0, kFs) - GainDbAt(Through(open), 1000.0, kFs), 10.0);
  }
}

TEST(K35Section, RampsItsCoefficientsAndClearsToSilence) {
  fe::K35Section section = MakeSection(false, 1000.0, 0.5);
  section.g.increment = 0.001;
  section.k.increment = 0.01;
  const double g0 = section.g.value;
  for (int i = 0; i < 10; ++i) section.Process(0.1);
  // Ten calls of Process add ten increments of 0.001, so each ramp advances once per sample; k
  // likewise goes from 0.5 to 0.6.
  EXPECT_NEAR(section.g.value, g0 + 0.01, 1e-12);
  EXPECT_NEAR(section.k.value, 0.6, 1e-12);
  section.Clear();
  // The 0.1 input above left energy in the section, and anything Clear missed would be heard here
  // as a tail.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(section.Process(0.0), 0.0) << "sample " << i;
}

TEST(K35Section, StaysBoundedWithLoudInputAtFullFeedback) {
  for (bool highpass : {false, true}) {
    fe::K35Section section = MakeSection(highpass, 3000.0, 2.255);
    const std::vector<double> out = test_support::Render(Through(section), test_support::Sine(200.0, kFs, 20000, 10.0));
    // Checked apart from the level, because a peak found by comparisons can pass over a NaN.
    EXPECT_TRUE(test_support::AllFinite(out));
    EXPECT_LT(test_support::PeakLevel(out), 20.0);
  }
}

}  // namespace
