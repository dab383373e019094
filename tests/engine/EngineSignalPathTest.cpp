#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/flavors/TwinFilter.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using engine_test::MakeEngine;
using engine_test::Noise;
using engine_test::RunBlocks;

// MIX 0 settled exactly: Reset jumps the mix and the output gain to their targets.
std::unique_ptr<fe::FilterEngine> DryOnlyEngine(double processing) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kProcessing, processing);
  engine->SetParam(fe::kMix, 0.0);
  engine->Reset();
  return engine;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(EngineSignalPath, DryPathIsTheInputDelayedByTheLatencyBitForBit) {
  struct Case {
    double processing;
    int latency;
  };
  for (const Case c : {Case{1.0, 46}, Case{0.0, 31}}) {
    SCOPED_TRACE(c.latency);
    auto engine = DryOnlyEngine(c.processing);
    const int frames = 1000;
    const auto input = Noise(frames, 0.9, 3);
    auto left = input, right = input;
    RunBlocks(*engine, left.data(), right.data(), frames, 37);
    for (int n = 0; n < frames; ++n) {
      const float expected = n < c.latency ? 0.0f : input[n - c.latency];
      ASSERT_EQ(left[n], expected) << n;
      ASSERT_EQ(right[n], expected) << n;
    }
  }
}

TEST(EngineSignalPath, MonoLeftEqualsStereoLeft) {
  const int frames = 3000;
  const auto input = Noise(frames, 0.7, 11);
  auto mono = MakeEngine(), stereo = MakeEngine();
  for (auto* e : {mono.get(), stereo.get()}) {
    e->SetParam(fe::kSource, 1);
    e->SetParam(fe::kMove, 0.5);
    e->SetParam(fe::kPeak, 0.8);
  }
  auto monoL = input, stereoL = input, stereoR = input;
  RunBlocks(*mono, monoL.data(), nullptr, frames);
  RunBlocks(*stereo, stereoL.data(), stereoR.data(), frames);
  EXPECT_TRUE(SameBits(monoL, stereoL));
}

TEST(EngineSignalPath, LongBlocksArePiecedIntoMaxBlock) {
  const int frames = 200;
  const auto input = Noise(frames, 0.5, 5);
  auto whole = MakeEngine(), pieces = MakeEngine();
  auto a = input, b = input;
  whole->Process(a.data(), nullptr, frames, nullptr);
  RunBlocks(*pieces, b.data(), nullptr, frames, 64);
  EXPECT_TRUE(SameBits(a, b));
}

TEST(EngineSignalPath, OutputGainGlidesToItsTarget) {
  for (double db : {-24.0, 12.0}) {
    SCOPED_TRACE(db);
    auto engine = DryOnlyEngine(1.0);
    engine->SetParam(fe::kOutput, db);
    const double target = std::pow(10.0, db / 20.0);
    // DC through the dry path (46 samples late) shows the gain; one time constant of the glide
    // its row states (10 ms) in, it has come 1 - 1/e of the way.
    const long oneTimeConstant = std::lround(fe::kPSpecs[fe::kOutput].glideSeconds * 48000.0);
    std::vector<float> dc(5280, 0.25f);
    RunBlocks(*engine, dc.data(), nullptr, 5280);
    EXPECT_NEAR(dc[oneTimeConstant - 1] / 0.25, target + (1.0 - target) * std::exp(-1.0),
                1e-3 * std::fabs(target - 1.0));
    EXPECT_NEAR(dc.back(), 0.25 * target, 1e-4 * target);
  }
  EXPECT_NEAR(std::pow(10.0, -24.0 / 20.0), 0.0631, 1e-4);
  EXPECT_NEAR(std::pow(10.0, 12.0 / 20.0), 3.981, 1e-3);
}

TEST(EngineSignalPath, FastLfoRefreshesCoefficientsEveryTwoSamples) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kSource, 1);
  engine->SetParam(fe::kSpeed, 0.81);  // about 270 Hz
  std::vector<float> block(64, 0.1f);
  engine->Process(block.data(), block.data(), 64, nullptr);
  EXPECT_EQ(engine->Model(0).coeffInterval, 2);
  EXPECT_EQ(engine->Model(1).coeffInterval, 2);

  engine->SetParam(fe::kSpeed, 0.75);  // about 140 Hz
  engine->Process(block.data(), block.data(), 64, nullptr);
  EXPECT_EQ(engine->Model(0).coeffInterval, 8);
  EXPECT_EQ(engine->Model(1).coeffInterval, 8);
}

TEST(EngineSignalPath, ModulatedCutoffNeverPassesTheCeiling) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kCutoff, 20000);
  engine->Reset();
  engine->Strike(1.0);
  // One frame at a time, the model's cutoff shows every coefficient update.
  float sample = 0.0f;
  float offset = 50.0f;
  for (int k = 0; k < 256; ++k) {
    engine->Process(&sample, nullptr, 1, &offset);
    ASSERT_LE(engine->Model(0).cutoff, 0.45 * 48000.0) << k;
  }
  offset = -std::numeric_limits<float>::infinity();
  for (int k = 0; k < 64; ++k) {
    engine->Process(&sample, nullptr, 1, &offset);
    ASSERT_TRUE(std::isfinite(engine->Model(0).cutoff) && engine->Model(0).cutoff >= 10.0) << k;
  }
}

// A right channel that rejoins after mono starts from rest; the left runs on undisturbed.
TEST(EngineSignalPath, StereoAfterMonoRestartsOnlyTheRightChannel) {
  auto switching = DryOnlyEngine(1.0), steady = DryOnlyEngine(1.0);
  const auto noise = Noise(192, 0.5, 9);
  std::vector<float> l1(noise.begin(), noise.begin() + 64), r1 = l1;
  std::vector<float> l2(noise.begin() + 64, noise.begin() + 128), r2 = l2;
  std::vector<float> l3(noise.begin() + 128, noise.end()), r3(64, 0.0f);
  auto sl1 = l1, sr1 = r1, sl2 = l2, sr2 = r2, sl3 = l3, sr3 = r3;

  switching->Process(l1.data(), r1.data(), 64, nullptr);
  switching->Process(l2.data(), nullptr, 64, nullptr);
  switching->Process(l3.data(), r3.data(), 64, nullptr);
  steady->Process(sl1.data(), sr1.data(), 64, nullptr);
  steady->Process(sl2.data(), sr2.data(), 64, nullptr);
  steady->Process(sl3.data(), sr3.data(), 64, nullptr);

  EXPECT_TRUE(SameBits(l3, sl3));
  for (int i = 0; i < 46; ++i) ASSERT_EQ(r3[i], 0.0f) << i;  // the stale dry ring was cleared
  EXPECT_NE(sr3[0], 0.0f);
}

// A bad value from outside is dropped where the engine reads it, so the output is exactly
// what it would have been without it.
TEST(EngineSignalPath, NonFiniteInputIsReadAsSilence) {
  const int frames = 640;
  const auto input = Noise(frames, 0.5, 21);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    auto poisoned = input, clean = input;
    poisoned[100] = bad;
    clean[100] = 0.0f;
    auto poisonedR = poisoned, cleanR = clean;
    auto a = MakeEngine(), b = MakeEngine();
    RunBlocks(*a, poisoned.data(), poisonedR.data(), frames);
    RunBlocks(*b, clean.data(), cleanR.data(), frames);
    EXPECT_TRUE(SameBits(poisoned, clean));
    EXPECT_TRUE(SameBits(poisonedR, cleanR));
  }
}

TEST(EngineSignalPath, NonFiniteParameterLeavesTheSoundUnchanged) {
  const int frames = 640;
  const auto input = Noise(frames, 0.5, 22);
  auto a = input, b = input;
  auto poisoned = MakeEngine(), clean = MakeEngine();
  RunBlocks(*poisoned, a.data(), nullptr, 320);
  RunBlocks(*clean, b.data(), nullptr, 320);
  for (int param : {fe::kCutoff, fe::kPeak, fe::kMix, fe::kOutput, fe::kTwinCutoffA, fe::kSpeed, fe::kPerfX}) {
    poisoned->SetParam(static_cast<fe::PParam>(param), std::nan(""));
    poisoned->SetParam(static_cast<fe::PParam>(param), -std::numeric_limits<double>::infinity());
  }
  RunBlocks(*poisoned, a.data() + 320, nullptr, 320);
  RunBlocks(*clean, b.data() + 320, nullptr, 320);
  EXPECT_TRUE(SameBits(a, b));
  for (float y : a) ASSERT_TRUE(std::isfinite(y));
}

}  // namespace

namespace {

double RmsOf(const std::vector<float>& x) {
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

// A note-on strikes the flavours that answer pings, from the very next sub-block, except
// COMB while the LFO runs (its rhythm would fight the notes). Measured as the output level
// before and right after the note: GATE opens on quiet noise, COMB rings out of silence.
TEST(EngineSignalPath, NoteOnStrikesGateAndCombButNotCombOnWave) {
  struct Case {
    const char* name;
    int flavor;
    double source;
    double inputLevel;
    bool struck;
  };
  const Case cases[] = {
      {"GATE", fe::kFlavorGate, 0, 0.05, true},
      {"COMB following", fe::kFlavorComb, 0, 0.0, true},
      {"COMB on WAVE", fe::kFlavorComb, 1, 0.0, false},
      {"CREAM ignores pings", fe::kFlavorCream, 0, 0.05, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A flavour still standing in as CREAM has no strike to show.
    if (std::string(fe::FilterEngine::Make(c.flavor)->Name()) != fe::FlavorName(static_cast<fe::FlavorId>(c.flavor))) {
      continue;
    }
    auto engine = MakeEngine();
    engine->SetParam(fe::kFlavor, c.flavor);
    engine->SetParam(fe::kSource, c.source);
    engine->SetParam(fe::kMove, 0.0);
    engine->SetParam(fe::kPingSense, 0.0);  // only the note may strike
    engine->SetParam(fe::kSpeed, 0.0);      // a 0.05 Hz LFO: no trigger of its own here
    engine->SetParam(fe::kPeak, 0.5);
    engine->Reset();
    auto before = Noise(9600, c.inputLevel, 41);
    RunBlocks(*engine, before.data(), nullptr, 9600);
    before.erase(before.begin(), before.begin() + 4800);

    engine->NoteOn(60, 1.0);
    auto after = Noise(2400, c.inputLevel, 42);
    RunBlocks(*engine, after.data(), nullptr, 2400);
    if (c.struck) {
      EXPECT_GT(RmsOf(after), 2.0 * RmsOf(before) + 1e-3);
    } else {
      EXPECT_LT(RmsOf(after), 1.3 * RmsOf(before) + 1e-4);
    }
  }
}

// TWIN glides its TYPE A control over 10 ms at the oversampled rate; to other flavours it
// means nothing and changes nothing they play.
TEST(EngineSignalPath, TwinGlidesItsTypeControlsAndOthersIgnoreThem) {
  auto twin = MakeEngine();
  twin->SetParam(fe::kFlavor, fe::kFlavorTwin);
  twin->SetParam(fe::kTwinTypeA, 1.0);
  std::vector<float> block(64, 0.1f);
  twin->Process(block.data(), nullptr, 64, nullptr);
  const double typeA = dynamic_cast<const fe::TwinFilter&>(twin->Model(0)).typeA;
  const double coef = 1.0 - std::exp(-1.0 / (0.01 * 4 * 48000.0));
  EXPECT_NEAR(typeA, 1.0 - std::pow(1.0 - coef, 256), 1e-12);  // 256 steps at 192 kHz

  const auto input = Noise(640, 0.5, 23);
  std::vector<float> out[2] = {input, input};
  for (int i = 0; i < 2; ++i) {
    auto cream = MakeEngine();
    cream->SetParam(fe::kTwinTypeA, i);
    RunBlocks(*cream, out[i].data(), nullptr, 640);
  }
  EXPECT_TRUE(SameBits(out[0], out[1]));
}

}  // namespace
