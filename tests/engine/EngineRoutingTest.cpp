#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using engine_test::MakeEngine;

struct RoutingCase {
  const char* name;
  std::function<void(fe::FilterEngine&)> act;
  std::function<void(const fe::FilterEngine&)> check;
};

void ProcessOneBlock(fe::FilterEngine& e) {
  std::vector<float> l(64, 0.0f), r(64, 0.0f);
  e.Process(l.data(), r.data(), 64, nullptr);
}

TEST(EngineRouting, EveryParameterLandsWhereItActs) {
  const double kInf = std::numeric_limits<double>::infinity();
  const RoutingCase cases[] = {
      {"CUTOFF is clamped to 20 kHz", [](auto& e) { e.SetParam(fe::kCutoff, 50000); },
       [](auto& e) {
         EXPECT_EQ(e.p[fe::kCutoff], 20000);
         EXPECT_EQ(e.cutoff, 20000);
       }},
      {"FLAVOR rounds to the nearest id", [](auto& e) { e.SetParam(fe::kFlavor, 3.6); },
       [](auto& e) {
         EXPECT_EQ(e.flavor, fe::kFlavorLiquid);
         EXPECT_EQ(e.p[fe::kFlavor], 4);
       }},
      {"FLAVOR below range clamps to CREAM",
       [](auto& e) {
         e.SetParam(fe::kFlavor, 1);
         e.SetParam(fe::kFlavor, -7);
       },
       [](auto& e) { EXPECT_EQ(e.flavor, fe::kFlavorCream); }},
      {"PROCESSING 0.5 asks for x4",
       [](auto& e) {
         e.SetParam(fe::kProcessing, 0);
         e.SetParam(fe::kProcessing, 0.5);
       },
       [](auto& e) { EXPECT_EQ(e.oversample, 4); }},
      {"PROCESSING 0.49 asks for x2", [](auto& e) { e.SetParam(fe::kProcessing, 0.49); },
       [](auto& e) {
         EXPECT_EQ(e.oversample, 2);
         EXPECT_EQ(e.dryDelays[0].delay, 31);
       }},
      {"CHAOS keeps x4 with PROCESSING off",
       [](auto& e) {
         e.SetParam(fe::kFlavor, fe::kFlavorChaos);
         e.SetParam(fe::kProcessing, 0);
       },
       [](auto& e) {
         EXPECT_EQ(e.oversample, 4);
         EXPECT_EQ(e.p[fe::kProcessing], 0);
       }},
      {"FLAVOR before the first Process switches at once", [](auto& e) { e.SetParam(fe::kFlavor, 5); },
       [](auto& e) {
         EXPECT_EQ(e.flavor, 5);
         EXPECT_EQ(e.oversample, 4);
         EXPECT_EQ(e.pendingFlavor, 5);
       }},
      {"FLAVOR after a Process only pends",
       [](auto& e) {
         e.SetParam(fe::kProcessing, 0);
         ProcessOneBlock(e);
         e.SetParam(fe::kFlavor, 5);
       },
       [](auto& e) {
         EXPECT_EQ(e.flavor, 0);
         EXPECT_EQ(e.pendingFlavor, 5);
         EXPECT_EQ(e.oversample, 2);
         EXPECT_EQ(e.pendingOversample, 4);
       }},
      {"later changes in the block build on the pending flavour",
       [](auto& e) {
         ProcessOneBlock(e);
         e.SetParam(fe::kFlavor, 7);
         e.SetParam(fe::kCutoff, 500);
         e.SetParam(fe::kPeak, 0.9);
       },
       [](auto& e) {
         EXPECT_EQ(e.pendingFlavor, 7);
         EXPECT_EQ(e.p[fe::kFlavor], 7);
         EXPECT_EQ(e.cutoff, 500);
       }},
      {"PING SENSE 0 never triggers", [](auto& e) { e.SetParam(fe::kPingSense, 0); },
       [](auto& e) { EXPECT_EQ(e.mod.threshold, 1e9); }},
      {"PING SENSE 1", [](auto& e) { e.SetParam(fe::kPingSense, 1); },
       [](auto& e) { EXPECT_DOUBLE_EQ(e.mod.threshold, 0.02); }},
      {"PING SENSE 0.5", [](auto& e) { e.SetParam(fe::kPingSense, 0.5); },
       [](auto& e) { EXPECT_DOUBLE_EQ(e.mod.threshold, 0.195); }},
      {"SOURCE rounds and MOVE, KEY TRACK reach the modulator",
       [](auto& e) {
         e.SetParam(fe::kSource, 1.6);
         e.SetParam(fe::kMove, -0.25);
         e.SetParam(fe::kKeyTrack, 0.5);
       },
       [](auto& e) {
         EXPECT_EQ(e.mod.mode, 2);
         EXPECT_EQ(e.mod.move, -0.25);
         EXPECT_EQ(e.mod.keyTrack, 0.5);
       }},
      {"PERF parameters reach the layer",
       [](auto& e) {
         e.SetParam(fe::kPerfKill, 1);
         e.SetParam(fe::kPerfY, 0.8);
       },
       [](auto& e) {
         EXPECT_TRUE(e.perf.killOn);
         EXPECT_EQ(e.perf.xyPeakTarget, 0.8);
       }},
      {"strike ramps cap at three octaves",
       [](auto& e) {
         e.perf.strikeOct = 2.5;
         e.Strike(1.0);
       },
       [](auto& e) {
         EXPECT_EQ(e.perf.strikeTarget, 3.0);
         EXPECT_EQ(e.perf.strikeLeft, 48);
       }},
      {"a zero strike on a resting layer starts nothing", [](auto& e) { e.Strike(0.0); },
       [](auto& e) { EXPECT_EQ(e.perf.strikeLeft, 0); }},
      {"PERF STRIKE strikes only when leaving exactly 0",
       [](auto& e) {
         e.SetParam(fe::kPerfStrike, 0.5);
         e.perf.strikeLeft = 0;
         e.SetParam(fe::kPerfStrike, 0.7);
       },
       [](auto& e) {
         EXPECT_EQ(e.perf.strikeLeft, 0);
         EXPECT_EQ(e.lastStrike, 0.7);
       }},
      {"note-on sets the key offset; another note's note-off is ignored",
       [](auto& e) {
         e.NoteOn(72, 1.0);
         e.NoteOff(71);
       },
       [](auto& e) {
         EXPECT_EQ(e.mod.keyOffset, 1.0);
         EXPECT_EQ(e.mod.velocity, 1.0);
         EXPECT_TRUE(e.mod.held);
         EXPECT_EQ(e.mod.pendingTrigger, 1.0);
       }},
      {"note-off of the held note releases",
       [](auto& e) {
         e.NoteOn(72, 0.5);
         e.NoteOff(72);
       },
       [](auto& e) { EXPECT_FALSE(e.mod.held); }},
      {"tempo sets the bar and fall rates", [](auto& e) { e.SetTempo(120); },
       [](auto& e) {
         EXPECT_EQ(e.perf.barRate, 120 / (48000.0 * 240));
         EXPECT_EQ(e.perf.fallRate, 120 / (48000.0 * 30));
       }},
      {"a non-finite value keeps the previous one",
       [kInf](auto& e) {
         e.SetParam(fe::kCutoff, 800);
         e.SetParam(fe::kCutoff, std::nan(""));
         e.SetParam(fe::kPeak, kInf);
         e.SetParam(fe::kTwinResA, -kInf);
       },
       [](auto& e) {
         EXPECT_EQ(e.cutoff, 800);
         EXPECT_EQ(e.p[fe::kPeak], 0.35);
         EXPECT_EQ(e.p[fe::kTwinResA], 0.35);
       }},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = MakeEngine();
    c.act(*engine);
    c.check(*engine);
  }
}

constexpr double kRate = 48000.0;

// The modulator's output for `samples` samples of a constant input, from where it stands.
std::vector<double> ModOutput(fe::FilterEngine& e, double input, int samples) {
  std::vector<double> out(samples);
  double trigger = 0.0;
  for (double& v : out) v = e.mod.Next(input, input, trigger);
  return out;
}

// The LFO's frequency from the span between its first and last rising zero crossings.
double MeasuredLfoHz(fe::FilterEngine& e, double seconds) {
  const std::vector<double> out = ModOutput(e, 0.0, static_cast<int>(seconds * kRate));
  int first = -1, last = -1, periods = -1;
  for (std::size_t n = 1; n < out.size(); ++n) {
    if (out[n - 1] < 0.0 && out[n] >= 0.0) {
      if (first < 0) first = static_cast<int>(n);
      last = static_cast<int>(n);
      ++periods;
    }
  }
  return periods > 0 ? periods * kRate / (last - first) : 0.0;
}

// Seconds until a release that starts now falls to 1/e of where it starts.
double MeasuredReleaseSeconds(fe::FilterEngine& e, double input, double maxSeconds) {
  const std::vector<double> out = ModOutput(e, input, static_cast<int>(maxSeconds * kRate));
  const double start = out.front();
  for (std::size_t n = 0; n < out.size(); ++n) {
    if (out[n] <= start / std::numbers::e) return n / kRate;
  }
  return maxSeconds;
}

// SPEED sets the LFO's rate and the release times of the FOLLOW and PLAY envelopes, measured
// from the modulator's output at both ends of the knob.
TEST(EngineRouting, SpeedSetsTheLfoRateAndTheReleaseTimes) {
  const struct {
    double speed, lfoHz, followRelease, playRelease;
  } cases[] = {{0.0, 0.05, 0.02, 0.02}, {1.0, 2000.0, 2.0, 4.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    auto e = MakeEngine();
    e->SetParam(fe::kSpeed, c.speed);
    e->SetParam(fe::kMove, 1.0);

    e->SetParam(fe::kSource, 1);  // WAVE
    EXPECT_NEAR(MeasuredLfoHz(*e, 2.2 / c.lfoHz + 0.01), c.lfoHz, 1e-3 * c.lfoHz);

    e->SetParam(fe::kSource, 0);  // FOLLOW: a steady level below the clamp, then silence
    ModOutput(*e, 0.25, static_cast<int>(0.5 * kRate));
    EXPECT_NEAR(MeasuredReleaseSeconds(*e, 0.0, 5 * c.followRelease), c.followRelease, 0.01 * c.followRelease);

    e->SetParam(fe::kSource, 2);  // PLAY: a held middle C settles at half its velocity, then off
    e->NoteOn(60, 1.0);
    ModOutput(*e, 0.0, static_cast<int>(5 * c.playRelease * kRate));
    e->NoteOff(60);
    EXPECT_NEAR(MeasuredReleaseSeconds(*e, 0.0, 5 * c.playRelease), c.playRelease, 0.01 * c.playRelease);
  }
}

TEST(EngineRouting, SetParamsGuardsItsRecord) {
  auto engine = MakeEngine();
  fe::EngineParams record;
  record.flavor = 42;
  record.cutoff = std::nan("");
  record.oversample = 5;
  engine->SetParams(record);
  EXPECT_EQ(engine->flavor, fe::kFlavorCream);
  EXPECT_EQ(engine->p[fe::kFlavor], 0);
  EXPECT_EQ(engine->cutoff, 1200);
  EXPECT_EQ(engine->oversample, 2);
  EXPECT_EQ(engine->p[fe::kProcessing], 0);  // what runs, so the next request keeps x2
}

TEST(EngineRouting, PingIsEdgeTriggeredAndScaledByGateStrike) {
  // A probe in the active slots counts the pings the running flavour would receive.
  struct PingProbe : fe::Flavor {
    int pings = 0;
    double last = 0;
    void Reset() override {}
    double Process(double x) override { return x; }
    void UpdateCoeffs() override {}
    const char* Name() const override { return "PROBE"; }
    void Ping(double amount) override {
      ++pings;
      last = amount;
    }
  };
  auto engine = MakeEngine();
  PingProbe left, right;
  engine->active = {&left, &right};
  engine->SetParam(fe::kGateStrike, 0.5);

  engine->SetParam(fe::kPing, 1);
  engine->SetParam(fe::kPing, 1);
  EXPECT_EQ(left.pings, 1);
  EXPECT_EQ(right.pings, 1);
  EXPECT_EQ(left.last, 0.5);
  engine->SetParam(fe::kPing, 0);
  engine->SetParam(fe::kPing, 1);
  EXPECT_EQ(left.pings, 2);

  engine->Ping(4.0);
  EXPECT_EQ(right.last, 1.0);  // clamped to 0..1
  engine->Ping(std::nan(""));
  EXPECT_EQ(right.pings, 3);

  engine->flavor = fe::kFlavorGate;
  engine->Strike(0.6);
  EXPECT_EQ(left.pings, 4);
  EXPECT_DOUBLE_EQ(left.last, 0.3);
  EXPECT_EQ(engine->perf.strikeLeft, 0);  // GATE answers a strike with its envelope, not a lift
  engine->active = {};
}

TEST(EngineRouting, CommitXYJumpsTheGlidingStates) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kPerfXY, 1);
  engine->SetParam(fe::kCutoff, 300);
  engine->SetParam(fe::kPeak, 0.8);
  engine->SetParam(fe::kTwinCutoffA, 4000);
  engine->perf.xyAmt = 0.5;
  engine->CommitXY();
  EXPECT_FALSE(engine->perf.xyOn);
  EXPECT_EQ(engine->perf.xyAmt, 0.0);
  EXPECT_EQ(engine->cutoffLog2, std::log2(300.0));
  EXPECT_EQ(engine->smoothed[1], std::log2(4000.0));
  EXPECT_EQ(engine->smoothed[0], 0.8);
}

TEST(EngineRouting, CallsBeforeInitDoNoHarm) {
  fe::FilterEngine engine;
  engine.SetParam(fe::kPing, 1);
  engine.SetParam(fe::kFlavor, 6);
  engine.SetParam(fe::kTwinDual, 0);
  engine.Ping(1.0);
  engine.Strike(1.0);
  engine.CommitXY();
  std::vector<float> l(32, 0.5f), r(32, 0.5f);
  engine.Process(l.data(), r.data(), 32, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(l[i] + r[i], 0.0f);
  EXPECT_EQ(engine.pendingFlavor, 6);
}

}  // namespace
