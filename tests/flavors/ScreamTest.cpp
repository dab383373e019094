/*
 * Checks ScreamFilter in its single mode, where TYPE places the two section corners around the
 * cutoff, and in dual mode, where the sections have their own cutoffs and resonances. Scream makes
 * a filter ready in either mode, GainDb and ImpulseTail run it, and OpenLoopDb predicts the level
 * from the two corners alone. That prediction holds without feedback, so the corner tests keep the
 * resonance in use at zero. Resonant behaviour is judged from the tail of an impulse response: its
 * level, its pitch or its decay time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/flavors/ScreamFilter.h"
#include "tests/flavors/RateInvariance.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FlavorHarness.h"

namespace {

using test_support::FlavorSettings;
using Complex = std::complex<double>;

// The section settings of dual mode, as the engine pushes them before a reset.
struct DualSettings {
  double knobCutoff = 1000.0;
  double hpCutoff = 200.0;
  double lpCutoff = 2000.0;
  // With both resonances at 0 the sections run without feedback and OpenLoopDb applies.
  double hpRes = 0.0;
  double lpRes = 0.0;
};

struct Scream {
  fe::ScreamFilter filter;
  test_support::SampleProcessor process;

  explicit Scream(const FlavorSettings& settings) : Scream(settings, nullptr) {}
  Scream(const FlavorSettings& settings, const DualSettings* dual) {
    // A null dual selects single mode. There the knob value equals the running cutoff, which
    // stands for an unmodulated filter.
    if (dual) {
      filter.SetExtra(fe::kScreamDual, 1.0);
      filter.SetExtra(fe::kCutoff, dual->knobCutoff);
      filter.SetExtra(fe::kScreamHpCutoff, dual->hpCutoff);
      filter.SetExtra(fe::kScreamLpCutoff, dual->lpCutoff);
      filter.SetExtra(fe::kScreamHpRes, dual->hpRes);
      filter.SetExtra(fe::kScreamLpRes, dual->lpRes);
    } else {
      filter.SetExtra(fe::kCutoff, settings.cutoff);
    }
    // The extras have to be in place before this call, because the reset takes its starting
    // corners from them; setting them later would start the filter from other settings.
    test_support::Prepare(filter, settings);
    process = test_support::Processor(filter);
  }
};

double GainDb(const FlavorSettings& settings, double freq, const DualSettings* dual = nullptr) {
  Scream scream(settings, dual);
  return test_support::GainDbAt(scream.process, freq, settings.fs);
}

// Without feedback each section is two equal one-poles: a high-pass pair at hpCorner, then a
// low-pass pair at lpCorner, each the bilinear image of 1 / (1 + jw).
double OpenLoopDb(double freq, double hpCorner, double lpCorner, double fs) {
  const double t = std::tan(std::numbers::pi * freq / fs);
  const Complex lowpass = 1.0 / (1.0 + Complex(0.0, t / fe::Prewarp(lpCorner, fs)));
  // A one-pole high-pass is what its low-pass leaves over, 1 - 1 / (1 + jw), which tends to zero
  // at DC.
  const Complex highpass = 1.0 - 1.0 / (1.0 + Complex(0.0, t / fe::Prewarp(hpCorner, fs)));
  // std::norm is the squared magnitude, so it already accounts for the two equal poles of each
  // pair. At a corner |1 / (1 + j)|^2 = 0.5, hence -6.02 dB.
  return test_support::ToDb(std::norm(lowpass * highpass));
}

// A quarter second, one second after an impulse: the ring either still sounds or has died away.
std::vector<double> ImpulseTail(const FlavorSettings& settings) {
  Scream scream(settings);
  std::vector<double> input(static_cast<std::size_t>(1.25 * settings.fs), 0.0);
  // The kick is needed even at full PEAK: from rest, silence in gives exactly silence out, so an
  // oscillation would not start by itself.
  input[0] = 0.1;
  const std::vector<double> out = test_support::Render(scream.process, input);
  return {out.end() - static_cast<std::ptrdiff_t>(0.25 * settings.fs), out.end()};
}

double OscillationCents(const FlavorSettings& settings, const std::vector<double>& tail) {
  // The pitch is searched within an octave either side of the cutoff. The caller passes the tail,
  // so one render can serve both the level and the pitch check.
  return test_support::CentsBetween(
      test_support::OscillationPitch(tail, settings.fs, settings.cutoff / 2, settings.cutoff * 2), settings.cutoff);
}

// TYPE moves the high-pass pair from 20 Hz up to the cutoff, then the low-pass pair from the
// cutoff up to 20 kHz: low-pass, band-pass and high-pass, each 6 dB down at the cutoff.
TEST(ScreamFilter, SingleModeCornersFollowType) {
  const double fc = 1000.0;
  struct Case {
    double type, hpCorner, lpCorner;
  };
  // A quarter of the TYPE range puts the moving corner at the geometric mean, halfway in octaves:
  // sqrt(20 * 1000) is about 141 Hz at 0.25 and sqrt(1000 * 20000) about 4472 Hz at 0.75.
  for (const Case c : {Case{0.0, 20.0, fc}, Case{0.25, std::sqrt(20.0 * fc), fc}, Case{0.5, fc, fc},
                       Case{0.75, fc, std::sqrt(fc * 20000.0)}, Case{1.0, fc, 20000.0}}) {
    for (double freq : {20.0, 125.0, 500.0, fc, 2000.0, 8000.0}) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << freq << " Hz");
      EXPECT_NEAR(GainDb({.cutoff = fc, .type = c.type}, freq), OpenLoopDb(freq, c.hpCorner, c.lpCorner, 96000.0),
                  0.03);
    }
  }
  EXPECT_NEAR(GainDb({.cutoff = fc}, fc), -6.02, 0.02);
  // The two corners are a factor of 50 apart, so the other pair costs less than 0.004 dB at either
  // one and the plain -6.02 dB fits the tolerance.
  EXPECT_NEAR(GainDb({.cutoff = fc}, 20.0), -6.02, 0.02) << "the resting high-pass pair at 20 Hz";
}

// Where 20 kHz lies above 0.45 of the running rate, the opened low-pass stops there.
TEST(ScreamFilter, OpenedLowPassStopsBelowNyquist) {
  // The limit is 0.45 * 40000 = 18000 Hz. At this rate 20 kHz is Nyquist itself, where the tangent
  // of the prewarp has its pole.
  const double fs = 40000.0;
  for (double freq : {1000.0, 5000.0, 12000.0}) {
    EXPECT_NEAR(GainDb({.fs = fs, .cutoff = 500.0, .type = 1.0}, freq), OpenLoopDb(freq, 500.0, 0.45 * fs, fs), 0.03)
        << freq;
  }
}

TEST(ScreamFilter, FullPeakSingsAtTheCutoff) {
  EXPECT_TRUE(fe::ScreamFilter().CanSelfOscillate());
  for (double fs : {96000.0, 192000.0}) {
    for (double fc : {250.0, 1000.0, 4000.0}) {
      for (double type : {0.0, 0.5}) {
        SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc << ", type " << type);
        const FlavorSettings s{.fs = fs, .cutoff = fc, .peak = 1.0, .type = type};
        const std::vector<double> tail = ImpulseTail(s);
        // The level comes first because a pitch read from a tail that has died away would mean
        // nothing. The 35 cents allowed below are about 2 %, or 20 Hz at 1000 Hz.
        EXPECT_GT(test_support::PeakLevel(tail), 0.1);
        EXPECT_NEAR(OscillationCents(s, tail), 0.0, 35.0);
      }
    }
  }
}

TEST(ScreamFilter, LowPassAtPeak09RingsOut) {
  for (double fc : {250.0, 1000.0, 4000.0}) {
    Scream scream({.cutoff = fc, .peak = 0.9});
    EXPECT_LT(test_support::ImpulseDecayTime(scream.process, 96000.0, 60.0, 1.5), 1.0) << fc;
  }
}

// In dual mode the sections sit at their own cutoffs while CUTOFF rests on its knob value,
// and modulation scales both by the modulated cutoff over the knob value.
TEST(ScreamFilter, DualModeCornersFollowTheModulatedCutoff) {
  // Modulated to 2000 Hz the scale is 2 and the corners move to 300 and 4800 Hz; at 500 Hz they
  // are 75 and 1200 Hz. PEAK and TYPE are set to non-zero values below although the prediction
  // uses neither, so a dual mode that still listened to them would fail.
  const DualSettings dual{.knobCutoff = 1000.0, .hpCutoff = 150.0, .lpCutoff = 2400.0};
  for (double modulated : {1000.0, 2000.0, 500.0}) {
    const double scale = modulated / dual.knobCutoff;
    for (double freq : {40.0, 150.0 * scale, 600.0, 2400.0 * scale, 6000.0}) {
      SCOPED_TRACE(testing::Message() << "modulated " << modulated << " at " << freq << " Hz");
      EXPECT_NEAR(GainDb({.cutoff = modulated, .peak = 0.8, .type = 0.3}, freq, &dual),
                  OpenLoopDb(freq, 150.0 * scale, 2400.0 * scale, 96000.0), 0.03);
    }
  }
}

TEST(ScreamFilter, DualModeCornersAreHeldBetween20HzAndJustBelowNyquist) {
  struct Case {
    const char* what;
    DualSettings dual;
    double modulated, hpCorner, lpCorner;
  };
  // Worked through: 30 * 0.3 = 9 Hz is raised to 20 while 3000 * 0.3 = 900 stays; 20000 * 4 =
  // 80000 Hz is lowered to 43200. In the last case the knob counts as 20 but the modulated cutoff
  // stays at 10, so the scale is 0.5 and the corners are halved; an unheld knob would give a scale
  // of 1.
  const Case cases[] = {
      {"high-pass below 20 Hz", {.knobCutoff = 1000.0, .hpCutoff = 30.0, .lpCutoff = 3000.0}, 300.0, 20.0, 900.0},
      {"low-pass above 0.45 fs",
       {.knobCutoff = 1000.0, .hpCutoff = 100.0, .lpCutoff = 20000.0},
       4000.0,
       400.0,
       0.45 * 96000.0},
      {"knob below 20 Hz counts as 20",
       {.knobCutoff = 10.0, .hpCutoff = 400.0, .lpCutoff = 8000.0},
       10.0,
       200.0,
       4000.0},
  };
  for (const Case& c : cases) {
    for (double freq : {20.0, 100.0, 1000.0, 10000.0, 20000.0}) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << freq << " Hz");
      EXPECT_NEAR(GainDb({.cutoff = c.modulated}, freq, &c.dual), OpenLoopDb(freq, c.hpCorner, c.lpCorner, 96000.0),
                  0.03);
    }
  }
}

// Each section's resonance comes from its own RES, not from PEAK.
TEST(ScreamFilter, DualModeResonanceFollowsTheSectionRes) {
  const DualSettings open{.hpCutoff = 100.0, .lpCutoff = 3000.0};
  DualSettings resonant = open;
  resonant.lpRes = 0.9;
  const FlavorSettings s{.cutoff = 1000.0, .peak = 0.0};
  // Cutoff and knob are both 1000 Hz, so the low-pass corner stays at 3000 Hz, where this probe
  // sits.
  EXPECT_GT(GainDb(s, 3000.0, &resonant) - GainDb(s, 3000.0, &open), 6.0);
  EXPECT_NEAR(GainDb({.cutoff = 1000.0, .peak = 1.0}, 3000.0, &open), GainDb(s, 3000.0, &open), 1e-9);
}

TEST(ScreamFilter, ParametersItDoesNotUseChangeNothing) {
  Scream plain({.peak = 0.7, .type = 0.3});
  Scream touched({.peak = 0.7, .type = 0.3});
  // PEAK and TYPE reach the filter through the settings in Prepare; the same parameters arriving
  // as extras must have no effect. The outputs are compared bit for bit.
  for (fe::PParam p : {fe::kTwinCutoffA, fe::kGateTail, fe::kChaosBite, fe::kPeak, fe::kType, fe::kOutput})
    touched.filter.SetExtra(p, 0.9);
  const std::vector<double> input = test_support::Sine(330.0, 96000.0, 4800, 0.5);
  EXPECT_EQ(test_support::Render(plain.process, input), test_support::Render(touched.process, input));
}

TEST(ScreamFilter, SilenceInGivesExactlySilenceOut) {
  const DualSettings dual{.hpRes = 1.0, .lpRes = 1.0};
  for (double type : {0.0, 0.5, 1.0}) {
    // Full resonance is the strictest setting for this: the loop can sustain itself, so even a
    // rounding residue could grow into sound.
    Scream single({.peak = 1.0, .type = type});
    EXPECT_EQ(test_support::PeakLevel(test_support::RenderSilence(single.process, 4800)), 0.0) << type;
  }
  Scream both({.peak = 1.0}, &dual);
  EXPECT_EQ(test_support::PeakLevel(test_support::RenderSilence(both.process, 4800)), 0.0);
}

TEST(ScreamFilter, DriveShapeLimitsHarderOnThePositiveSide) {
  fe::ScreamFilter filter;
  // The positive limit is half the negative one, 0.4545 against 0.909, while the slope at zero is
  // 1 on both sides, so small signals pass without a kink at the zero crossing.
  EXPECT_NEAR(filter.DriveShape(50.0), 1.0 / 2.2, 1e-12);
  EXPECT_NEAR(filter.DriveShape(-50.0), -1.0 / 1.1, 1e-12);
  EXPECT_NEAR(filter.DriveShape(1e-4), 1e-4, 1e-9);
  EXPECT_NEAR(filter.DriveShape(-1e-4), -1e-4, 1e-9);
}

TEST(ScreamFilter, SameResponseAndPitchAtEitherRate) {
  const auto gainDb = [](const FlavorSettings& settings, double freq) { return GainDb(settings, freq); };
  flavor_test::ExpectSameResponseAtEitherRate(gainDb, {100.0, 700.0, 1300.0, 2500.0, 5000.0});
  for (const flavor_test::RatePair r : flavor_test::kOversampledRatePairs) {
    for (double type : {0.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << "cutoff " << r.cutoff << ", type " << type << " at " << r.fsA << " and "
                                      << r.fsB << " Hz");
      const FlavorSettings a{.fs = r.fsA, .cutoff = r.cutoff, .peak = 1.0, .type = type};
      const FlavorSettings b{.fs = r.fsB, .cutoff = r.cutoff, .peak = 1.0, .type = type};
      // Tighter than the 35 cents allowed against the cutoff: the pitch may sit slightly off, but
      // it must be off by the same amount at both rates.
      EXPECT_NEAR(OscillationCents(a, ImpulseTail(a)), OscillationCents(b, ImpulseTail(b)), 5.0);
    }
  }
}

// Down to the engine's lowest cutoff (10 Hz) and up to its highest, in both modes.
TEST(ScreamFilter, LoudInputAtFullPeakStaysFinite) {
  // With the knob at 500 Hz the loop also drives the corners into their limits: a cutoff of 10 Hz
  // scales by 0.02 and would put the high-pass at 1 Hz, while 43200 Hz scales by 86.4 and would
  // put the low-pass above 1 MHz.
  const DualSettings dual{.knobCutoff = 500.0, .hpCutoff = 50.0, .lpCutoff = 12000.0, .hpRes = 1.0, .lpRes = 1.0};
  for (double fs : {96000.0, 192000.0}) {
    for (double fc : {10.0, 1000.0, 0.45 * fs}) {
      for (double type : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        for (bool dualMode : {false, true}) {
          SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc << ", type " << type << ", dual " << dualMode);
          Scream scream({.fs = fs, .cutoff = fc, .peak = 1.0, .type = type}, dualMode ? &dual : nullptr);
          const std::vector<double> input = test_support::SpikedSine(110.0, fs, 20000, 10.0);
          const std::vector<double> out = test_support::Render(scream.process, input);
          EXPECT_TRUE(test_support::AllFinite(out));
          EXPECT_LT(test_support::PeakLevel(out), 50.0);
        }
      }
    }
  }
}

}  // namespace
