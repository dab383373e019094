#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using engine_test::MakeEngine;

struct InitCase {
  double rate;
  int block;
  double fs;
  int maxBlock;
  int xfadeLen;
  int fadeLen;
};

// Processes one silent stereo frame at a time while `going` holds; returns the frames it took.
template <typename Condition>
int FramesWhile(fe::FilterEngine& engine, Condition going) {
  int frames = 0;
  for (; going() && frames < 100000; ++frames) {
    float left = 0.0f, right = 0.0f;
    engine.Process(&left, &right, 1, nullptr);
  }
  return frames;
}

// The lengths of the ramps show in how long a switch takes: a quality change fades out for
// fadeLen and switches at the silent point; a flavour crossfade holds half the latency, then
// ramps over xfadeLen. A whole block of maxBlock frames through a crossfade fits the buffers.
TEST(EngineInit, SanitisesRateAndBlockAndSizesEverything) {
  const InitCase cases[] = {
      {0.0, 0, 48000.0, 64, 480, 240},
      {-44100.0, -5, 48000.0, 64, 480, 240},
      {std::nan(""), 1, 48000.0, 1, 480, 240},
      {44100.0, 64, 44100.0, 64, 441, 221},  // 220.5 rounds half away from zero
      {96000.0, 512, 96000.0, 512, 960, 480},
      {50.0, 64, 50.0, 64, 1, 1},  // ramps never shorter than one sample
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Init(" << c.rate << ", " << c.block << ")");
    fe::FilterEngine engine;
    engine.Init(c.rate, c.block);
    engine_test::PushDefaults(engine);
    EXPECT_EQ(engine.Rate(), c.fs);
    EXPECT_EQ(engine.MaxBlock(), c.maxBlock);
    float start = 0.0f;
    engine.Process(&start, nullptr, 1, nullptr);  // processing has begun: changes now fade

    engine.SetParam(fe::kProcessing, 0.0);
    EXPECT_EQ(FramesWhile(engine, [&] { return engine.Oversampling() == 4; }), c.fadeLen);
    EXPECT_EQ(FramesWhile(engine, [&] { return engine.Fading(); }), c.fadeLen);

    engine.SetParam(fe::kFlavor, fe::kFlavorLiquid);
    std::vector<float> left = engine_test::Noise(c.maxBlock, 0.5, 3), right = left;
    engine.Process(left.data(), right.data(), c.maxBlock, nullptr);
    for (int i = 0; i < c.maxBlock; ++i) ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
    const int hold = fe::LatencyFor(fe::kFlavorLiquid, false) / 2;
    const int remaining = hold + c.xfadeLen - c.maxBlock;
    EXPECT_EQ(FramesWhile(engine, [&] { return engine.Crossfading(); }), std::max(0, remaining));
  }
}

TEST(EngineInit, DefaultsRunAtFourTimesAndEveryModelAtTheRunningRate) {
  auto engine = MakeEngine();
  EXPECT_EQ(engine->Oversampling(), 4);
  for (int c = 0; c < 2; ++c) {
    EXPECT_STREQ(engine->Model(c).Name(), "CREAM");
    EXPECT_EQ(engine->Model(c).fs, 4 * 48000.0);
  }
  engine->SetParam(fe::kProcessing, 0.0);
  EXPECT_EQ(engine->Oversampling(), 2);
  for (int f = 0; f < fe::kNumFlavors; ++f) {
    engine->SetParam(fe::kFlavor, f);  // before any Process: switches at once
    EXPECT_EQ(engine->Model(1).fs, engine->Oversampling() * 48000.0) << f;
  }
}

// The DC blocker after the models is an 8 Hz high-pass at either factor: a DC step through
// an open CREAM falls to 1/e of its height in 1/(2 pi 8) s.
TEST(EngineInit, DcBlockerIsAnEightHertzHighPassAtEitherFactor) {
  for (double processing : {1.0, 0.0}) {
    SCOPED_TRACE(processing);
    auto engine = MakeEngine();
    engine->SetParam(fe::kProcessing, processing);
    engine->SetParam(fe::kCutoff, 20000);
    engine->SetParam(fe::kPeak, 0.0);
    engine->Reset();
    std::vector<float> dc(4800, 0.05f);
    engine_test::RunBlocks(*engine, dc.data(), nullptr, 4800);
    const auto top = std::max_element(dc.begin(), dc.end());
    const auto fallen = std::find_if(top, dc.end(), [&](float v) { return v < *top / std::exp(1.0); });
    const double seconds = static_cast<double>(fallen - top) / 48000.0;
    EXPECT_NEAR(seconds, 1.0 / (2.0 * std::numbers::pi * 8.0), 0.0005);
  }
}

TEST(EngineInit, LatencyForEveryFlavourAndQuality) {
  for (int f = -1; f <= fe::kNumFlavors; ++f) {
    const bool chaos = f == fe::kFlavorChaos;
    EXPECT_EQ(fe::LatencyFor(f, true), 46) << f;
    EXPECT_EQ(fe::LatencyFor(f, false), chaos ? 46 : 31) << f;
    EXPECT_EQ(fe::MinOversampleFor(f), chaos ? 4 : 2) << f;
  }
  EXPECT_EQ(fe::LatencyFor(42, false), 31);
}

TEST(EngineInit, EveryFlavourSelectedRunsAtLeastItsMinimumFactor) {
  for (int f = 0; f < fe::kNumFlavors; ++f) {
    auto engine = MakeEngine();
    engine->SetParam(fe::kProcessing, 0.0);
    engine->SetParam(fe::kFlavor, f);
    EXPECT_EQ(engine->RunningFlavor(), f);
    EXPECT_GE(engine->Oversampling(), fe::kMinOversample[f]);
    EXPECT_EQ(fe::LatencyOfFactor(engine->Oversampling()), fe::LatencyFor(f, false));
    EXPECT_EQ(std::string(engine->Model(1).Name()), fe::FilterEngine::Make(f)->Name());
  }
}

TEST(EngineInit, MakeFallsBackToCreamAndNamesFlavours) {
  EXPECT_STREQ(fe::FilterEngine::Make(42)->Name(), "CREAM");
  EXPECT_STREQ(fe::FilterEngine::Make(-1)->Name(), "CREAM");
  auto inst = fe::FilterEngine::Make(fe::kFlavorCream);
  EXPECT_EQ(inst->coeffInterval, 8);
  EXPECT_EQ(inst->fs, 96000.0);
  EXPECT_EQ(inst->cutoff, 1000.0);
  EXPECT_STREQ(fe::FlavorName(fe::kFlavorChip), "CHIP");
  EXPECT_STREQ(fe::FlavorName(static_cast<fe::FlavorId>(11)), "?");
}

double Rms(const std::vector<float>& x, size_t from) {
  double sum = 0.0;
  for (size_t i = from; i < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(x.size() - from));
}

// The drive calibration keeps the level: a sine through an open filter sounds about as loud
// at full DRIVE as undriven (uncalibrated, the shaper's gain would make it four times louder),
// and every flavour stays finite at every drive.
TEST(EngineInit, DriveCalibrationKeepsTheLevel) {
  for (int f = 0; f < fe::kNumFlavors; ++f) {
    double level[2] = {};
    for (int d = 0; d < 2; ++d) {
      auto engine = MakeEngine();
      engine->SetParam(fe::kFlavor, f);
      engine->SetParam(fe::kCutoff, 20000);
      engine->SetParam(fe::kPeak, 0.0);
      engine->SetParam(fe::kDrive, d);  // 0 or 1
      engine->Reset();
      auto sine = engine_test::Sine(9600, 220.0, 0.25);
      engine_test::RunBlocks(*engine, sine.data(), nullptr, 9600);
      for (float v : sine) ASSERT_TRUE(std::isfinite(v)) << fe::FlavorName(static_cast<fe::FlavorId>(f));
      level[d] = Rms(sine, 4800);
    }
    if (f == fe::kFlavorCream) {
      EXPECT_GT(level[0], 0.1);
      EXPECT_NEAR(level[1] / level[0], 1.0, 0.4);
    }
  }
}

// CUTOFF is held within 20 Hz..20 kHz: requests beyond sound exactly like the ends.
TEST(EngineInit, CutoffBeyondItsRangeSoundsLikeItsEnds) {
  const struct { double asked, end; } cases[] = {{5.0, 20.0}, {30000.0, 20000.0}, {-1.0, 20.0}};
  const auto input = engine_test::Noise(2048, 0.5, 17);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    std::vector<float> out[2] = {input, input};
    for (int i = 0; i < 2; ++i) {
      auto engine = MakeEngine();
      engine->SetParam(fe::kCutoff, i == 0 ? c.asked : c.end);
      engine->Reset();
      engine_test::RunBlocks(*engine, out[i].data(), nullptr, 2048);
    }
    EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), 2048 * sizeof(float)), 0);
  }
}

// Init keeps the six core settings until the plug-in resends them, so both engines are
// initialised twice; only one of them runs in between. Nothing of that run may survive.
TEST(EngineInit, RepeatedInitLeavesNoTrace) {
  const int frames = 4096;
  const auto input = engine_test::Noise(frames, 0.5, 7);

  auto reused = MakeEngine();
  reused->SetParam(fe::kProcessing, 0);
  reused->SetParam(fe::kTwinCutoffA, 90);
  reused->SetParam(fe::kOutput, -12);
  reused->SetParam(fe::kSource, 1);
  reused->SetParam(fe::kSpeed, 0.9);
  reused->SetParam(fe::kPerfXY, 1);
  reused->SetParam(fe::kPerfRise, 1);
  reused->NoteOn(64, 1.0);
  std::vector<float> scratchL = input, scratchR = input;
  engine_test::RunBlocks(*reused, scratchL.data(), scratchR.data(), frames);
  reused->SetParam(fe::kProcessing, 1);  // left pending by the run
  reused->SetParam(fe::kFlavor, fe::kFlavorCream);

  auto idle = MakeEngine();
  for (auto* e : {reused.get(), idle.get()}) {
    e->Init(48000.0, 64);
    engine_test::PushDefaults(*e);
  }
  std::vector<float> a = input, b = input, aR = input, bR = input;
  engine_test::RunBlocks(*idle, a.data(), aR.data(), frames);
  engine_test::RunBlocks(*reused, b.data(), bR.data(), frames);
  EXPECT_EQ(std::memcmp(a.data(), b.data(), frames * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(aR.data(), bR.data(), frames * sizeof(float)), 0);
}

}  // namespace
