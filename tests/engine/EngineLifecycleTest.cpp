#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
    EXPECT_EQ(engine.fs, c.fs);
    EXPECT_EQ(engine.maxBlock, c.maxBlock);
    EXPECT_EQ(engine.controls.size(), static_cast<size_t>(14 * c.maxBlock));
    EXPECT_EQ(engine.oldWet.size(), static_cast<size_t>(8 * c.maxBlock));  // both channels run side by side
    EXPECT_EQ(engine.oversamplers[1].buf.size(), static_cast<size_t>(4 * c.maxBlock));
    EXPECT_EQ(engine.xfadeLen, c.xfadeLen);
    EXPECT_EQ(engine.fadeLen, c.fadeLen);
  }
}

TEST(EngineInit, DefaultsRunAtFourTimesWithMatchingInvariants) {
  auto engine = MakeEngine();
  EXPECT_EQ(engine->Oversampling(), 4);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(engine->active[c], engine->instances[2 * engine->flavor + c].get());
    EXPECT_EQ(engine->dryDelays[c].delay, 46);
    EXPECT_EQ(engine->oversamplers[c].stageA.oddPhase, 1);
    EXPECT_EQ(engine->oversamplers[c].stageB.oddPhase, 0);
  }
  for (const auto& inst : engine->instances) EXPECT_EQ(inst->fs, 4 * 48000.0);
  EXPECT_NEAR(engine->dcBlockers[0].r, 0.99973820, 1e-8);

  engine->SetParam(fe::kProcessing, 0.0);
  EXPECT_EQ(engine->Oversampling(), 2);
  for (const auto& inst : engine->instances) EXPECT_EQ(inst->fs, 2 * 48000.0);
  EXPECT_EQ(engine->dryDelays[1].delay, 31);
  EXPECT_EQ(engine->oversamplers[0].stageA.oddPhase, 0);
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
    EXPECT_EQ(engine->flavor, f);
    EXPECT_GE(engine->oversample, fe::kMinOversample[f]);
    EXPECT_EQ(engine->dryDelays[0].delay, fe::LatencyFor(f, false));
    EXPECT_EQ(engine->active[1], engine->instances[2 * f + 1].get());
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

TEST(EngineInit, DriveCalibrationIsFiniteAndUnityForTheBaseShaper) {
  auto engine = MakeEngine();
  for (int f = 0; f < fe::kNumFlavors; ++f) {
    for (int j = 0; j < 33; ++j) {
      EXPECT_TRUE(std::isfinite(engine->driveGain[f][j]) && engine->driveGain[f][j] > 0.0) << f << "," << j;
    }
  }
  // A sine of amplitude 0.125 doubled has nearly the target RMS; tanh trims it slightly.
  EXPECT_NEAR(engine->driveGain[fe::kFlavorCream][0], 1.0039, 1e-4);
  // Full drive compresses the sine, so its gain must come down to keep the level.
  EXPECT_LT(engine->driveGain[fe::kFlavorCream][32], 0.2);
}

TEST(EngineInit, CutoffStateIsClampedToTenHertzAndTwentyKilohertz) {
  auto engine = MakeEngine();
  engine->cutoff = 5.0;
  engine->Reset();
  EXPECT_EQ(engine->cutoffLog2.value, 3.321928094887362);
  engine->cutoff = 30000.0;
  engine->Reset();
  EXPECT_EQ(engine->cutoffLog2.value, std::log2(20000.0));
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
