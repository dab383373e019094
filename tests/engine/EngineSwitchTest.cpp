#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using engine_test::MakeEngine;

constexpr int kBlock = 64;

// An engine that has started processing, so that flavour and quality changes only pend.
std::unique_ptr<fe::FilterEngine> RunningEngine(double processing) {
  auto engine = MakeEngine();
  engine->SetParam(fe::kProcessing, processing);
  std::vector<float> block(kBlock, 0.0f);
  engine->Process(block.data(), block.data(), kBlock, nullptr);
  return engine;
}

void ProcessBlock(fe::FilterEngine& engine, std::vector<float>& left, std::vector<float>* right = nullptr) {
  engine.Process(left.data(), right ? right->data() : nullptr, static_cast<int>(left.size()), nullptr);
}

TEST(EngineSwitch, CrossfadeCountsDownAndEndsOnABoundary) {
  struct Case {
    double processing;
    int total;  // hold of half the latency plus the 10 ms ramp
  };
  for (const Case c : {Case{1.0, 23 + 480}, Case{0.0, 15 + 480}}) {
    SCOPED_TRACE(c.total);
    auto engine = RunningEngine(c.processing);
    engine->SetParam(fe::kFlavor, fe::kFlavorLiquid);
    EXPECT_EQ(engine->xfadeLeft, 0);
    std::vector<float> left(kBlock, 0.1f), right = left;
    int expected = c.total;
    while (expected > 0) {
      ProcessBlock(*engine, left, &right);
      expected = std::max(0, expected - kBlock);
      ASSERT_EQ(engine->xfadeLeft, expected);
      EXPECT_EQ(engine->flavor, fe::kFlavorLiquid);
      EXPECT_EQ(engine->oldFlavor, fe::kFlavorCream);
    }
    EXPECT_EQ(engine->fadeOutLeft + engine->fadeInLeft, 0);  // a flavour change never fades
  }
}

// The old flavour runs on as an exact continuation: until the new flavour's first samples
// come through the latency, the output is bit for bit what it would have been.
TEST(EngineSwitch, OldFlavourAloneUntilHalfTheLatency) {
  struct Case {
    double processing;
    int hold;
  };
  for (const Case c : {Case{1.0, 23}, Case{0.0, 15}}) {
    SCOPED_TRACE(c.hold);
    auto switching = RunningEngine(c.processing), reference = RunningEngine(c.processing);
    const auto noise = engine_test::Noise(8 * kBlock, 0.5, 31);
    std::vector<float> a = noise, b = noise, aR = noise, bR = noise;
    engine_test::RunBlocks(*switching, a.data(), aR.data(), 4 * kBlock);
    engine_test::RunBlocks(*reference, b.data(), bR.data(), 4 * kBlock);
    switching->SetParam(fe::kFlavor, fe::kFlavorSand);
    engine_test::RunBlocks(*switching, a.data() + 4 * kBlock, aR.data() + 4 * kBlock, 4 * kBlock);
    engine_test::RunBlocks(*reference, b.data() + 4 * kBlock, bR.data() + 4 * kBlock, 4 * kBlock);
    for (int i = 0; i < 4 * kBlock + c.hold; ++i) {
      ASSERT_EQ(a[i], b[i]) << i;
      ASSERT_EQ(aR[i], bR[i]) << i;
    }
  }
}

// DC through the settled dry path shows the fade gains exactly: down to 0 over 5 ms, the
// dry ring cleared by the new quality (silence for its latency), then up over 5 ms.
TEST(EngineSwitch, QualityFadeHasExactShape) {
  struct Case {
    double from;
    double to;
    int newLatency;
    bool stereo;
  };
  const Case cases[] = {{1.0, 0.0, 31, true}, {0.0, 1.0, 46, true}, {1.0, 0.0, 31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to << (c.stereo ? " stereo" : " mono"));
    auto engine = MakeEngine();
    engine->SetParam(fe::kProcessing, c.from);
    engine->SetParam(fe::kMix, 0.0);
    engine->Reset();
    std::vector<float> left(kBlock, 1.0f), right = left;
    for (int b = 0; b < 2; ++b) {
      std::fill(left.begin(), left.end(), 1.0f);
      std::fill(right.begin(), right.end(), 1.0f);
      ProcessBlock(*engine, left, c.stereo ? &right : nullptr);
    }
    ASSERT_EQ(left.back(), 1.0f);

    engine->SetParam(fe::kProcessing, c.to);
    const int frames = 640;
    std::vector<float> outL(frames, 1.0f), outR(frames, 1.0f);
    engine_test::RunBlocks(*engine, outL.data(), c.stereo ? outR.data() : nullptr, frames);
    for (int i = 0; i < frames; ++i) {
      double expected = 1.0;
      if (i < 240) {
        expected = (239.0 - i) / 240.0;
      } else if (i < 480) {
        expected = i - 240 < c.newLatency ? 0.0 : (i - 240 + 1) / 240.0;
      }
      ASSERT_EQ(outL[i], static_cast<float>(expected)) << i;
      if (c.stereo) {
        ASSERT_EQ(outR[i], static_cast<float>(expected)) << i;
      }
    }
    EXPECT_EQ(engine->fadeInLeft, 0);
    EXPECT_EQ(engine->oversample, c.to > 0.5 ? 4 : 2);
    if (!c.stereo) {
      EXPECT_EQ(outR[0], 1.0f);  // mono never writes the right buffer
    }
  }
}

TEST(EngineSwitch, FlavourAndQualityTogetherSwitchAtTheSilentPoint) {
  struct Case {
    const char* name;
    double processing;
    int flavor;
    double newProcessing;
    int factor;
  };
  const Case cases[] = {
      {"flavour and PROCESSING in one block", 1.0, fe::kFlavorSand, 0.0, 2},
      {"CHAOS raising x2 to x4", 0.0, fe::kFlavorChaos, 0.0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = RunningEngine(c.processing);
    engine->SetParam(fe::kFlavor, c.flavor);
    engine->SetParam(fe::kProcessing, c.newProcessing);
    std::vector<float> left(kBlock, 0.2f), right = left;
    for (int b = 0; b < 10; ++b) {
      ProcessBlock(*engine, left, &right);
      ASSERT_EQ(engine->xfadeLeft, 0) << b;
      if (b < 3) {
        EXPECT_EQ(engine->flavor, fe::kFlavorCream);
        EXPECT_GT(engine->fadeOutLeft, 0);
      }
    }
    EXPECT_EQ(engine->flavor, c.flavor);
    EXPECT_EQ(engine->oversample, c.factor);
    EXPECT_EQ(engine->fadeOutLeft + engine->fadeInLeft, 0);
  }
}

TEST(EngineSwitch, OverlapsFollowTheirOrder) {
  auto engine = RunningEngine(1.0);
  std::vector<float> left(kBlock, 0.2f), right = left;
  engine->SetParam(fe::kProcessing, 0.0);
  for (int b = 0; b < 4; ++b) ProcessBlock(*engine, left, &right);
  ASSERT_EQ(engine->fadeInLeft, 240 - 16);

  // A flavour change during the fade-in crossfades at once, under the fade-in gain.
  engine->SetParam(fe::kFlavor, fe::kFlavorWah);
  ProcessBlock(*engine, left, &right);
  EXPECT_EQ(engine->flavor, fe::kFlavorWah);
  EXPECT_EQ(engine->xfadeLeft, 15 + 480 - kBlock);
  EXPECT_EQ(engine->fadeInLeft, 240 - 16 - kBlock);

  // A quality change during the fade-in waits for it to end, then drops the crossfade at
  // its own silent point.
  engine->SetParam(fe::kProcessing, 1.0);
  ProcessBlock(*engine, left, &right);
  EXPECT_EQ(engine->fadeOutLeft, 0);
  EXPECT_EQ(engine->fadeInLeft, 240 - 16 - 2 * kBlock);
  ProcessBlock(*engine, left, &right);
  ProcessBlock(*engine, left, &right);  // the fade-in ends inside this block
  EXPECT_EQ(engine->fadeInLeft, 0);
  EXPECT_EQ(engine->fadeOutLeft, 0);
  ProcessBlock(*engine, left, &right);
  EXPECT_EQ(engine->fadeOutLeft, 240 - kBlock);
  EXPECT_GT(engine->xfadeLeft, 0);
  for (int b = 0; b < 3; ++b) ProcessBlock(*engine, left, &right);
  EXPECT_EQ(engine->oversample, 4);
  EXPECT_EQ(engine->xfadeLeft, 0);
  EXPECT_EQ(engine->fadeInLeft, 240 - 16);

  // A change seen while a crossfade runs waits for it to end.
  for (int b = 0; b < 8; ++b) ProcessBlock(*engine, left, &right);
  engine->SetParam(fe::kFlavor, fe::kFlavorChip);
  ProcessBlock(*engine, left, &right);
  ASSERT_EQ(engine->xfadeLeft, 503 - kBlock);
  engine->SetParam(fe::kFlavor, fe::kFlavorAcid);
  ProcessBlock(*engine, left, &right);
  EXPECT_EQ(engine->flavor, fe::kFlavorChip);
  EXPECT_EQ(engine->pendingFlavor, fe::kFlavorAcid);
}

TEST(EngineSwitch, EmptyProcessOnlyMarksTheStart) {
  auto engine = MakeEngine();
  engine->Process(nullptr, nullptr, 0, nullptr);
  EXPECT_TRUE(engine->processingStarted);
  engine->SetParam(fe::kFlavor, fe::kFlavorScream);
  engine->Process(nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(engine->flavor, fe::kFlavorCream);
  EXPECT_EQ(engine->xfadeLeft, 0);
  engine->Reset();  // a reset applies what waits and allows immediate switches again
  EXPECT_EQ(engine->flavor, fe::kFlavorScream);
  EXPECT_FALSE(engine->processingStarted);
}

// Largest sample-to-sample step of a 100 Hz sine through open low-pass flavours: a switch
// may not add more than the signal's own steepest step.
TEST(EngineSwitch, SwitchesDoNotClick) {
  struct Case {
    const char* name;
    fe::PParam param;
    double value;
  };
  const Case cases[] = {
      {"flavour crossfade", fe::kFlavor, fe::kFlavorLiquid},
      {"quality fade", fe::kProcessing, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = MakeEngine();
    engine->SetParam(fe::kCutoff, 20000);
    engine->SetParam(fe::kPeak, 0.0);
    engine->SetParam(fe::kDrive, 0.0);
    engine->Reset();
    const int frames = 48000 / 2;
    auto signal = engine_test::Sine(frames, 100.0, 0.5);
    auto right = signal;
    const int settle = 9600;
    engine_test::RunBlocks(*engine, signal.data(), right.data(), settle);
    engine->SetParam(c.param, c.value);
    engine_test::RunBlocks(*engine, signal.data() + settle, right.data() + settle, frames - settle);

    auto maxStep = [&](int from, int to) {
      double step = 0.0;
      for (int i = from + 1; i < to; ++i) step = std::max(step, std::fabs(double(signal[i]) - signal[i - 1]));
      return step;
    };
    const double steady = maxStep(settle - 2400, settle);
    const double during = maxStep(settle, settle + 1200);
    EXPECT_GT(steady, 0.005);
    EXPECT_LE(during, 2.0 * steady);
  }
}

}  // namespace
