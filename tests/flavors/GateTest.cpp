#include "FilterEngine/flavors/GateFilter.h"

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
using Gate = Prepared<fe::GateFilter>;

constexpr double kFs = 96000.0;
constexpr double kLevel = 0.5;

// A gate at TYPE 1 (no cutoff sweep) with its low-pass settled on a constant input: the
// output is then kLevel times the gain env * (0.6 + 0.4 * env), which reveals the envelope.
struct EnvelopeProbe {
  EnvelopeProbe(double tail, double shape)
      : gate({.fs = kFs, .cutoff = 5000.0, .type = 1.0}, [&](fe::GateFilter& f) {
          f.SetExtra(fe::kGateTail, tail);
          f.SetExtra(fe::kGateShape, shape);
        }) {
    Render(gate.process, std::vector<double>(Samples(0.05, kFs), kLevel));
  }
  double NextEnvelope() {
    const double gain = gate.process(kLevel) / kLevel;
    return (std::sqrt(0.36 + 1.6 * gain) - 0.6) / 0.8;
  }
  // Seconds until the envelope first reaches (rising) or falls below (falling) the level.
  double SecondsUntil(double level, bool rising) {
    for (std::size_t n = 1; n < Samples(20.0, kFs); ++n) {
      const double env = NextEnvelope();
      if (rising ? env >= level : env < level) return n / kFs;
    }
    return INFINITY;
  }
  Gate gate;
};

TEST(Gate, DriveSaturatesSoftlyAtItsOwnScale) {
  fe::GateFilter filter;
  EXPECT_EQ(filter.DriveShape(2.0), fe::PadeTanh(1.2) / 0.6);
}

// Without a strike the envelope stays closed: from TYPE 0.5 the gate is shut, below it the
// low-pass sits six octaves under the cutoff (never below 20 Hz), at -6 dB there at PEAK 0.
TEST(Gate, UnstruckGateIsSilentOrSixOctavesDown) {
  for (double type : {0.5, 0.75, 1.0}) {
    Gate gate({.fs = kFs, .cutoff = 4000.0, .peak = 0.5, .type = type});
    EXPECT_EQ(test_support::PeakLevel(Render(gate.process, Noise(Samples(0.1, kFs), 1.0))), 0.0) << type;
  }
  const struct { double cutoff, lowpassAt; } cases[] = {{6400.0, 100.0}, {640.0, 20.0}};
  for (const auto& c : cases) {
    Gate gate({.fs = kFs, .cutoff = c.cutoff});
    EXPECT_NEAR(GainDbAt(gate.process, c.lowpassAt, kFs, {.settleSeconds = 0.5}), -6.02, 0.05) << c.cutoff;
  }
}

TEST(Gate, StrikeOpensTheCutoff) {
  Gate gate({.fs = kFs, .cutoff = 6400.0});
  const std::vector<double> tone = test_support::Sine(3000.0, kFs, Samples(0.1, kFs), 0.1);
  const double closed = test_support::AmplitudeAt(Render(gate.process, tone), 3000.0, kFs);
  gate.filter.Ping(1.0);
  const std::vector<double> open = Render(gate.process, std::span(tone).first(Samples(0.02, kFs)));
  EXPECT_LT(test_support::ToDb(closed / 0.1), -40.0);
  EXPECT_GT(test_support::ToDb(test_support::AmplitudeAt(open, 3000.0, kFs) / 0.1), -3.0);
}

// The attack's time constant is 1.2 ms, shortened by SHAPE to 15 % of that at SHAPE 1.
TEST(Gate, AttackScalesWithShape) {
  for (double shape : {0.0, 0.5, 1.0}) {
    EnvelopeProbe probe(1.0, shape);
    probe.gate.filter.Ping(1.0);
    const double expected = 0.0012 * (1 - 0.85 * shape);
    EXPECT_NEAR(probe.SecondsUntil(1 - std::exp(-1.0), true), expected, 2 / kFs) << shape;
  }
}

// The decay to -60 dB is proportional to TAIL, and SHAPE shortens it.
TEST(Gate, DecayScalesWithTailAndShape) {
  auto decay = [](double tail, double shape) {
    EnvelopeProbe probe(tail, shape);
    probe.gate.filter.Ping(1.0);
    probe.SecondsUntil(0.99, true);
    return probe.SecondsUntil(1e-3, false);
  };
  const double perTail = decay(1.0, 0.0);
  EXPECT_NEAR(perTail, 3.4, 0.1);
  for (double tail : {0.25, 0.5, 2.0, 4.0}) EXPECT_NEAR(decay(tail, 0.0) / tail / perTail, 1.0, 0.02) << tail;
  EXPECT_NEAR(decay(1.0, 1.0), 0.06 * std::log(1000.0), 0.01);
  EXPECT_EQ(decay(10.0, 0.0), decay(4.0, 0.0));
  EXPECT_EQ(decay(0.1, 0.0), decay(0.25, 0.0));
}

// A strike at or below the running level takes over on the next sample (a strike of 0
// silences the gate at once); a louder one rises from where the envelope is.
TEST(Gate, RestrikeTakesOverFromTheRunningLevel) {
  EnvelopeProbe probe(1.0, 0.0);
  probe.gate.filter.Ping(0.6);
  probe.SecondsUntil(0.59, true);
  probe.SecondsUntil(0.5, false);
  probe.gate.filter.Ping(1.0);
  double previous = 0.5;
  for (int n = 0; n < 200; ++n) {
    const double env = probe.NextEnvelope();
    ASSERT_GE(env, previous - 1e-12) << n;
    previous = env;
  }
  probe.gate.filter.Ping(0.0);
  EXPECT_EQ(probe.gate.process(kLevel), 0.0);
}

}  // namespace
