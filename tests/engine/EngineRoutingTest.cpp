#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/flavors/ScreamFilter.h"
#include "FilterEngine/flavors/TwinFilter.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using engine_test::MakeEngine;

struct RoutingCase {
  const char* name;
  std::function<void(fe::FilterEngine&)> act;
  std::function<void(const fe::FilterEngine&)> check;
};

constexpr double kRate = 48000.0;
const double kBaseCut = std::log2(1000.0);

// The modulator's output for `samples` samples of a constant input, run on a copy so the engine
// stays where it stands.
std::vector<double> ModOutputOf(const fe::FilterEngine& e, double input, int samples) {
  fe::Modulator m = e.Modulation();
  std::vector<double> out(samples);
  double trigger = 0.0;
  for (double& v : out) v = m.Next(input, input, trigger);
  return out;
}

struct LayerSample {
  double offset;  // octaves
  double peak;
  double modScale;
};

// The performance layer's output over `samples` samples from a 1 kHz cutoff and a PEAK of 0.35,
// run on a copy.
std::vector<LayerSample> LayerOutputOf(const fe::FilterEngine& e, int samples) {
  fe::PerfLayer layer = e.Performance();
  std::vector<LayerSample> out(samples);
  for (LayerSample& s : out) s.offset = layer.Next(kBaseCut, 0.35, s.peak, s.modScale);
  return out;
}

void ProcessOneBlock(fe::FilterEngine& e) {
  std::vector<float> l(64, 0.0f), r(64, 0.0f);
  e.Process(l.data(), r.data(), 64, nullptr);
}

TEST(EngineRouting, EveryParameterLandsWhereItActs) {
  const double kInf = std::numeric_limits<double>::infinity();
  const RoutingCase cases[] = {
      {"CUTOFF is clamped to 20 kHz", [](auto& e) { e.SetParam(fe::kCutoff, 50000); },
       [](auto& e) {
         EXPECT_EQ(e.Param(fe::kCutoff), 20000);
         EXPECT_EQ(e.CoreSettings().cutoff, 20000);
       }},
      {"FLAVOR rounds to the nearest id", [](auto& e) { e.SetParam(fe::kFlavor, 3.6); },
       [](auto& e) {
         EXPECT_EQ(e.RunningFlavor(), fe::kFlavorLiquid);
         EXPECT_EQ(e.Param(fe::kFlavor), 4);
       }},
      {"FLAVOR below range clamps to CREAM",
       [](auto& e) {
         e.SetParam(fe::kFlavor, 1);
         e.SetParam(fe::kFlavor, -7);
       },
       [](auto& e) { EXPECT_EQ(e.RunningFlavor(), fe::kFlavorCream); }},
      {"PROCESSING 0.5 asks for x4",
       [](auto& e) {
         e.SetParam(fe::kProcessing, 0);
         e.SetParam(fe::kProcessing, 0.5);
       },
       [](auto& e) { EXPECT_EQ(e.Oversampling(), 4); }},
      {"PROCESSING 0.49 asks for x2", [](auto& e) { e.SetParam(fe::kProcessing, 0.49); },
       [](auto& e) { EXPECT_EQ(e.Oversampling(), 2); }},
      {"CHAOS keeps x4 with PROCESSING off",
       [](auto& e) {
         e.SetParam(fe::kFlavor, fe::kFlavorChaos);
         e.SetParam(fe::kProcessing, 0);
       },
       [](auto& e) {
         EXPECT_EQ(e.Oversampling(), 4);
         EXPECT_EQ(e.Param(fe::kProcessing), 0);
       }},
      {"FLAVOR before the first Process switches at once", [](auto& e) { e.SetParam(fe::kFlavor, 5); },
       [](auto& e) {
         EXPECT_EQ(e.RunningFlavor(), 5);
         EXPECT_EQ(e.Oversampling(), 4);
         EXPECT_EQ(e.PendingFlavor(), 5);
       }},
      {"FLAVOR after a Process only pends",
       [](auto& e) {
         e.SetParam(fe::kProcessing, 0);
         ProcessOneBlock(e);
         e.SetParam(fe::kFlavor, 5);
       },
       [](auto& e) {
         EXPECT_EQ(e.RunningFlavor(), 0);
         EXPECT_EQ(e.PendingFlavor(), 5);
         EXPECT_EQ(e.Oversampling(), 2);
         EXPECT_EQ(fe::LatencyFor(e.PendingFlavor(), e.Param(fe::kProcessing) >= 0.5), 46);  // CHAOS waits at x4
       }},
      {"later changes in the block build on the pending flavour",
       [](auto& e) {
         ProcessOneBlock(e);
         e.SetParam(fe::kFlavor, 7);
         e.SetParam(fe::kCutoff, 500);
         e.SetParam(fe::kPeak, 0.9);
       },
       [](auto& e) {
         EXPECT_EQ(e.PendingFlavor(), 7);
         EXPECT_EQ(e.Param(fe::kFlavor), 7);
         EXPECT_EQ(e.CoreSettings().cutoff, 500);
       }},
      {"SOURCE rounds and MOVE, KEY TRACK reach the modulator",
       [](auto& e) {
         e.SetParam(fe::kSource, 1.6);
         e.SetParam(fe::kMove, -0.25);
         e.SetParam(fe::kKeyTrack, 0.5);
         e.NoteOn(72, 1.0);
       },
       [](auto& e) {
         // PLAY, held: half of the octave above middle C, plus MOVE times the envelope's 0.5.
         EXPECT_NEAR(ModOutputOf(e, 0.0, 3 * 48000).back(), 0.5 * 1.0 - 0.25 * 6.0 * 0.5, 1e-6);
       }},
      {"PERF parameters reach the layer",
       [](auto& e) {
         e.SetParam(fe::kPerfXY, 1);
         e.SetParam(fe::kPerfY, 0.8);
         e.SetParam(fe::kPerfKill, 1);
       },
       [](auto& e) {
         const LayerSample settled = LayerOutputOf(e, 48000).back();
         EXPECT_NEAR(std::exp2(kBaseCut + settled.offset), 30.0, 1e-9);  // KILL
         EXPECT_EQ(settled.modScale, 0.0);
         EXPECT_NEAR(settled.peak, 0.8, 1e-9);  // the pad's height
       }},
      {"a zero strike on a resting layer starts nothing", [](auto& e) { e.Strike(0.0); },
       [](auto& e) { EXPECT_TRUE(e.Performance().Idle()); }},
      {"note-on sets the note state; another note's note-off is ignored",
       [](auto& e) {
         e.NoteOn(72, 1.0);
         e.NoteOff(71);
       },
       [](auto& e) {
         EXPECT_EQ(e.Modulation().Note(), 72);
         EXPECT_EQ(e.Modulation().KeyOffset(), 1.0);
         EXPECT_EQ(e.Modulation().Velocity(), 1.0);
         EXPECT_TRUE(e.Modulation().Held());
         fe::Modulator next = e.Modulation();
         double trigger = 0.0;
         next.Next(0.0, 0.0, trigger);
         EXPECT_EQ(trigger, 1.0);  // the note strikes with its velocity on the next sample
       }},
      {"note-off of the held note releases",
       [](auto& e) {
         e.NoteOn(72, 0.5);
         e.NoteOff(72);
       },
       [](auto& e) { EXPECT_FALSE(e.Modulation().Held()); }},
      {"a non-finite value keeps the previous one",
       [kInf](auto& e) {
         e.SetParam(fe::kCutoff, 800);
         e.SetParam(fe::kCutoff, std::nan(""));
         e.SetParam(fe::kPeak, kInf);
         e.SetParam(fe::kTwinResA, -kInf);
       },
       [](auto& e) {
         EXPECT_EQ(e.CoreSettings().cutoff, 800);
         EXPECT_EQ(e.Param(fe::kPeak), 0.35);
         EXPECT_EQ(e.Param(fe::kTwinResA), 0.35);
       }},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = MakeEngine();
    c.act(*engine);
    c.check(*engine);
  }
}

// The modulator's output for `samples` samples of a constant input, from where it stands.
std::vector<double> ModOutput(fe::Modulator& m, double input, int samples) {
  std::vector<double> out(samples);
  double trigger = 0.0;
  for (double& v : out) v = m.Next(input, input, trigger);
  return out;
}

// The LFO's frequency from the span between its first and last rising zero crossings.
double MeasuredLfoHz(fe::Modulator m, double seconds) {
  const std::vector<double> out = ModOutput(m, 0.0, static_cast<int>(seconds * kRate));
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
double MeasuredReleaseSeconds(fe::Modulator& m, double input, double maxSeconds) {
  const std::vector<double> out = ModOutput(m, input, static_cast<int>(maxSeconds * kRate));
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
    EXPECT_NEAR(MeasuredLfoHz(e->Modulation(), 2.2 / c.lfoHz + 0.01), c.lfoHz, 1e-3 * c.lfoHz);

    e->SetParam(fe::kSource, 0);  // FOLLOW: a steady level below the clamp, then silence
    fe::Modulator follow = e->Modulation();
    ModOutput(follow, 0.25, static_cast<int>(0.5 * kRate));
    EXPECT_NEAR(MeasuredReleaseSeconds(follow, 0.0, 5 * c.followRelease), c.followRelease, 0.01 * c.followRelease);

    e->SetParam(fe::kSource, 2);  // PLAY: a held middle C settles at half its velocity, then off
    e->NoteOn(60, 1.0);
    fe::Modulator play = e->Modulation();
    ModOutput(play, 0.0, static_cast<int>(5 * c.playRelease * kRate));
    play.NoteOff(60);
    EXPECT_NEAR(MeasuredReleaseSeconds(play, 0.0, 5 * c.playRelease), c.playRelease, 0.01 * c.playRelease);
  }
}

// Whether a step of `level` from silence fires the follower's onset detection within 100 ms.
bool StepTriggers(const fe::FilterEngine& e, double level) {
  fe::Modulator m = e.Modulation();
  for (int n = 0; n < 4800; ++n) {
    double trigger = 0.0;
    m.Next(level, level, trigger);
    if (trigger > 0.0) return true;
  }
  return false;
}

// The quietest step that still fires an onset, found by bisection.
double QuietestTriggeringStep(const fe::FilterEngine& e) {
  double quiet = 0.0, loud = 1.0;
  for (int i = 0; i < 50; ++i) {
    const double mid = 0.5 * (quiet + loud);
    (StepTriggers(e, mid) ? loud : quiet) = mid;
  }
  return loud;
}

// PING SENSE sets the follower's onset threshold: off at 0, most sensitive at 1. The step that
// just fires is proportional to the threshold, so the ratio of two of them is the ratio of
// their thresholds, 0.02 at 1 and 0.195 at 0.5, but for the follower's flush of tiny levels.
TEST(EngineRouting, PingSenseSetsTheQuietestStepThatFires) {
  auto off = MakeEngine();
  off->SetParam(fe::kPingSense, 0.0);
  EXPECT_FALSE(StepTriggers(*off, 1.0));
  EXPECT_FALSE(StepTriggers(*off, 1e6));

  auto keen = MakeEngine(), middle = MakeEngine();
  keen->SetParam(fe::kPingSense, 1.0);
  middle->SetParam(fe::kPingSense, 0.5);
  const double keenStep = QuietestTriggeringStep(*keen);
  const double middleStep = QuietestTriggeringStep(*middle);
  EXPECT_GT(keenStep, 0.02);  // the follower's difference never quite reaches the step
  EXPECT_LT(keenStep, 0.03);
  EXPECT_NEAR(middleStep / keenStep, 0.195 / 0.02, 0.01);
}

// A strike lifts the cutoff over 48 samples (1 ms) to at most three octaves in total.
TEST(EngineRouting, StrikesRampToAtMostThreeOctaves) {
  auto e = MakeEngine();
  std::vector<float> l(48, 0.0f), r(48, 0.0f);
  e->Strike(2.5 / 3.0);
  e->Process(l.data(), r.data(), 48, nullptr);
  EXPECT_NEAR(e->Performance().StrikeOctaves(), 2.5, 1e-12);

  e->Strike(1.0);
  const std::vector<LayerSample> out = LayerOutputOf(*e, 200);
  EXPECT_LT(out[46].offset, 3.0);
  EXPECT_EQ(out[47].offset, 3.0);  // the 48th sample lands on the cap, not on 5.5
  for (const LayerSample& s : out) ASSERT_LE(s.offset, 3.0);
}

// PERF STRIKE strikes only when it leaves exactly 0; the lift it leaves then only decays.
TEST(EngineRouting, PerfStrikeStrikesOnlyWhenLeavingZero) {
  const struct {
    const char* name;
    std::vector<double> values;
    bool struck;
  } cases[] = {{"0 to 0.5", {0.0, 0.5}, true},
               {"0.5 to 0.7", {0.5, 0.7}, false},
               {"0.5 to 0.7 to 0.9", {0.5, 0.7, 0.9}, false},
               {"0.5 to 1e-9 to 0.9", {0.5, 1e-9, 0.9}, false},
               {"0.5 to 0 to 0.9", {0.5, 0.0, 0.9}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = MakeEngine();
    e->SetParam(fe::kPerfStrike, c.values[0]);
    ProcessOneBlock(*e);  // any first strike has ramped and decays
    const double before = e->Performance().StrikeOctaves();
    for (size_t i = 1; i < c.values.size(); ++i) e->SetParam(fe::kPerfStrike, c.values[i]);
    const double after = LayerOutputOf(*e, 48).back().offset;
    if (c.struck) {
      EXPECT_GT(after, before + 1.0);
    } else {
      EXPECT_LT(after, before);
    }
  }
}

// The host tempo sets how long a DROP takes: a bar of four beats to sink, half a beat to return.
TEST(EngineRouting, TempoSetsTheLengthOfADrop) {
  const struct {
    double bpm;
    double barSeconds;
  } cases[] = {{120.0, 2.0}, {90.0, 8.0 / 3.0}, {0.0, 2.0}};
  const double bottom = std::log2(300.0) - kBaseCut;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bpm);
    auto e = MakeEngine();
    e->SetTempo(c.bpm);
    e->SetParam(fe::kPerfRise, 1);
    fe::PerfLayer layer = e->Performance();
    double peak = 0.0, modScale = 0.0;
    long n = 1;
    while (n < 10 * kRate && layer.Next(kBaseCut, 0.35, peak, modScale) != bottom) ++n;
    EXPECT_NEAR(n / kRate, c.barSeconds, 1.5 / kRate);

    layer.Set(fe::kPerfRise, 0);
    n = 1;
    while (n < kRate && layer.Next(kBaseCut, 0.35, peak, modScale) != 0.0) ++n;
    EXPECT_NEAR(n / kRate, c.barSeconds / 8.0, 1.5 / kRate);
  }
}

TEST(EngineRouting, SetParamsGuardsItsRecord) {
  auto engine = MakeEngine();
  fe::EngineParams record;
  record.flavor = 42;
  record.cutoff = std::nan("");
  record.oversample = 5;
  engine->SetParams(record);
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorCream);
  EXPECT_EQ(engine->Param(fe::kFlavor), 0);
  EXPECT_EQ(engine->CoreSettings().cutoff, 1200);
  EXPECT_EQ(engine->Oversampling(), 2);
  EXPECT_EQ(engine->Param(fe::kProcessing), 0);  // what runs, so the next request keeps x2
}

// GATE on quiet noise, struck by whatever `act` does after 10 blocks; its output over 30
// blocks shows when and how hard it was struck.
std::vector<float> StruckGate(const std::function<void(fe::FilterEngine&)>& act) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kFlavor, fe::kFlavorGate);
  engine->SetParam(fe::kGateStrike, 0.5);
  engine->SetParam(fe::kPingSense, 0.0);  // only the requests strike
  std::vector<float> out = engine_test::Noise(30 * 64, 0.05, 51);
  for (int b = 0; b < 30; ++b) {
    if (b == 10) act(*engine);
    if (b == 12) engine->SetParam(fe::kPing, 0);
    if (b == 20) act(*engine);
    engine->Process(out.data() + 64 * b, nullptr, 64, nullptr);
  }
  return out;
}

// PING strikes on its rising edge and every strike is scaled by GATE STRIKE (0.5 here) and
// limited to 1; shown by pairs of requests that must sound the same, or not.
TEST(EngineRouting, PingIsEdgeTriggeredAndScaledByGateStrike) {
  using Act = std::function<void(fe::FilterEngine&)>;
  const Act nothing = [](auto&) {};
  const Act pingParam = [](auto& e) { e.SetParam(fe::kPing, 1); };
  const struct {
    const char* name;
    Act a, b;
    bool same;
  } cases[] = {
      {"PING strikes", pingParam, nothing, false},
      {"PING held high strikes once",
       [](auto& e) {
         e.SetParam(fe::kPing, 1);
         e.SetParam(fe::kPing, 1);
       },
       pingParam, true},
      {"PING strikes again after falling", pingParam,
       [calls = 0](auto& e) mutable {
         if (calls++ == 0) e.SetParam(fe::kPing, 1);
       },
       false},
      {"PING up at 0.5, not below", [](auto& e) { e.SetParam(fe::kPing, 0.5); },
       [](auto& e) { e.SetParam(fe::kPing, 0.49); }, false},
      {"PING is Ping(1)", pingParam, [](auto& e) { e.Ping(1.0); }, true},
      {"GATE STRIKE scales below the limit", [](auto& e) { e.Ping(1.0); }, [](auto& e) { e.Ping(2.0); }, false},
      {"the scaled strike is limited to 1", [](auto& e) { e.Ping(4.0); }, [](auto& e) { e.Ping(2.0); }, true},
      {"a bad amount strikes nothing", [](auto& e) { e.Ping(std::nan("")); }, nothing, true},
      {"a strike on GATE is a ping", [](auto& e) { e.Strike(0.6); }, [](auto& e) { e.Ping(0.6); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> a = StruckGate(c.a), b = StruckGate(c.b);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0, c.same);
  }
  auto engine = MakeEngine();
  engine->SetParam(fe::kFlavor, fe::kFlavorGate);
  engine->Strike(1.0);
  EXPECT_TRUE(engine->Performance().Idle());  // GATE answers a strike with its envelope, not a lift
}

TEST(EngineRouting, CommitXYJumpsTheGlidingStates) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kFlavor, fe::kFlavorTwin);
  engine->SetParam(fe::kPerfXY, 1);
  engine->SetParam(fe::kCutoff, 300);
  engine->SetParam(fe::kPeak, 0.8);
  engine->SetParam(fe::kTwinCutoffA, 4000);
  for (int b = 0; b < 5; ++b) ProcessOneBlock(*engine);  // the sweep is under way
  ASSERT_FALSE(engine->Performance().Idle());
  engine->CommitXY();
  EXPECT_TRUE(engine->Performance().Idle());  // let go at once: nothing glides back
  // The next block's model stands on the committed values from its first sample.
  ProcessOneBlock(*engine);
  EXPECT_NEAR(engine->Model(0).cutoff, 300.0, 1e-9);
  EXPECT_EQ(engine->Model(0).peak, 0.8);
  EXPECT_NEAR(dynamic_cast<const fe::TwinFilter&>(engine->Model(0)).cutoffA, 4000.0, 1e-9);
}

// The resonances a flavour is handed: PEAK and its two dual sections'.
struct Resonances {
  double peak, first, second;
};

Resonances ResonancesOf(const fe::Flavor& model) {
  if (const auto* twin = dynamic_cast<const fe::TwinFilter*>(&model)) return {model.peak, twin->resA, twin->resB};
  const auto& scream = dynamic_cast<const fe::ScreamFilter&>(model);
  return {model.peak, scream.hpRes, scream.lpRes};
}

// WAH floors every resonance at 0.7 and DROP pulls every one to 0.6: PEAK and both dual
// sections of TWIN and SCREAM alike, while held and at an XY commit.
TEST(EngineRouting, WahAndDropPullPeakAndBothSectionResonances) {
  struct Flavour {
    fe::FlavorId id;
    fe::PParam dual, first, second;
  };
  const Flavour flavours[] = {{fe::kFlavorTwin, fe::kTwinDual, fe::kTwinResA, fe::kTwinResB},
                              {fe::kFlavorScream, fe::kScreamDual, fe::kScreamHpRes, fe::kScreamLpRes}};
  struct Case {
    const char* name;
    fe::PParam gesture;
    double base;
    double pulled;
  };
  const Case cases[] = {{"WAH lifts a low resonance to its floor", fe::kPerfWah, 0.2, 0.7},
                        {"WAH leaves one just above the floor", fe::kPerfWah, 0.701, 0.701},
                        {"DROP pulls a low resonance up", fe::kPerfRise, 0.2, 0.6},
                        {"DROP pulls a high resonance down", fe::kPerfRise, 0.9, 0.6}};
  constexpr int kSettleBlocks = 1500;  // 2 s: every glide and the DROP level have arrived
  for (const Flavour& f : flavours) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << fe::FlavorName(f.id) << ": " << c.name);
      auto engine = MakeEngine();
      engine->SetParam(fe::kFlavor, f.id);
      engine->SetParam(f.dual, 1);
      for (fe::PParam resonance : {fe::kPeak, f.first, f.second}) engine->SetParam(resonance, c.base);
      engine->SetParam(c.gesture, 1);
      for (int b = 0; b < kSettleBlocks; ++b) ProcessOneBlock(*engine);
      const Resonances held = ResonancesOf(engine->Model(0));
      EXPECT_NEAR(held.peak, c.pulled, 1e-9);
      EXPECT_NEAR(held.first, c.pulled, 1e-9);
      EXPECT_NEAR(held.second, c.pulled, 1e-9);

      // A commit jumps the glides onto the pulled values: a base moved now lands there at once.
      for (fe::PParam resonance : {fe::kPeak, f.first, f.second}) engine->SetParam(resonance, c.base - 0.1);
      engine->CommitXY();
      ProcessOneBlock(*engine);
      const Resonances committed = ResonancesOf(engine->Model(0));
      const double expected = c.gesture == fe::kPerfWah ? std::max(c.base - 0.1, 0.7) : c.pulled;
      EXPECT_NEAR(committed.first, expected, 1e-9);
      EXPECT_NEAR(committed.second, expected, 1e-9);
    }
  }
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
  EXPECT_EQ(engine.PendingFlavor(), 6);
}

}  // namespace
