#include <gtest/gtest.h>

#include <algorithm>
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

// Processes one frame of `level` at a time while `going` holds; returns the frames it took.
template <typename Condition>
int FramesWhile(fe::FilterEngine& engine, Condition going, float level = 0.1f) {
  int frames = 0;
  for (; going() && frames < 100000; ++frames) {
    float left = level, right = level;
    engine.Process(&left, &right, 1, nullptr);
  }
  return frames;
}

void RunFrames(fe::FilterEngine& engine, int frames) {
  FramesWhile(engine, [&] { return frames-- > 0; });
}

// A crossfade holds the old flavour for half the latency, then ramps over 10 ms, whatever
// the block size; the dry path (DC at MIX 0) never dips, since a flavour change does not fade.
TEST(EngineSwitch, CrossfadeLastsHalfTheLatencyPlusTenMilliseconds) {
  struct Case {
    double processing;
    int total;
  };
  for (const Case c : {Case{1.0, 23 + 480}, Case{0.0, 15 + 480}}) {
    SCOPED_TRACE(c.total);
    auto engine = RunningEngine(c.processing);
    engine->SetParam(fe::kFlavor, fe::kFlavorLiquid);
    EXPECT_FALSE(engine->Crossfading());
    EXPECT_EQ(FramesWhile(*engine, [&] { return engine->RunningFlavor() != fe::kFlavorLiquid; }), 1);
    EXPECT_EQ(FramesWhile(*engine, [&] { return engine->Crossfading(); }), c.total - 1);

    auto blocks = RunningEngine(c.processing);
    blocks->SetParam(fe::kMix, 0.0);
    blocks->Reset();
    std::vector<float> left(kBlock, 1.0f), right = left;
    for (int b = 0; b < 2; ++b) {  // the dry ring fills with DC
      std::fill(left.begin(), left.end(), 1.0f);
      ProcessBlock(*blocks, left, &right);
    }
    blocks->SetParam(fe::kFlavor, fe::kFlavorLiquid);
    int frames = 0;
    while (blocks->Crossfading() || frames == 0) {
      std::fill(left.begin(), left.end(), 1.0f);
      ProcessBlock(*blocks, left, &right);
      frames += kBlock;
      for (float v : left) ASSERT_EQ(v, 1.0f);
      EXPECT_FALSE(blocks->Fading());
    }
    EXPECT_EQ(frames, (c.total + kBlock - 1) / kBlock * kBlock);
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
    EXPECT_FALSE(engine->Fading());
    EXPECT_EQ(engine->Oversampling(), c.to > 0.5 ? 4 : 2);
    if (!c.stereo) {
      EXPECT_EQ(outR[0], 1.0f);  // mono never writes the right buffer
    }
  }
}

// A flavour waiting with a quality change switches with it at the silent point: a 5 ms fade
// out, the switch, a 5 ms fade in, and no crossfade.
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
    bool crossfaded = false;
    EXPECT_EQ(FramesWhile(*engine,
                          [&] {
                            crossfaded = crossfaded || engine->Crossfading();
                            return engine->RunningFlavor() == fe::kFlavorCream;
                          }),
              240);
    EXPECT_EQ(engine->Oversampling(), c.factor);
    EXPECT_EQ(FramesWhile(*engine,
                          [&] {
                            crossfaded = crossfaded || engine->Crossfading();
                            return engine->Fading();
                          }),
              240);
    EXPECT_FALSE(crossfaded);
    EXPECT_EQ(engine->RunningFlavor(), c.flavor);
  }
}

// Overlapping requests, timed in frames from a quality change at frame 0 (fade out to 240,
// fade in to 480).
TEST(EngineSwitch, OverlapsFollowTheirOrder) {
  auto engine = RunningEngine(1.0);
  engine->SetParam(fe::kProcessing, 0.0);
  RunFrames(*engine, 256);

  // A flavour change during the fade-in crossfades at once, under the fade-in gain.
  engine->SetParam(fe::kFlavor, fe::kFlavorWah);
  RunFrames(*engine, 64);
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorWah);
  EXPECT_TRUE(engine->Crossfading());
  EXPECT_TRUE(engine->Fading());

  // A quality change during the fade-in waits for it to end (frame 480), then fades out to its
  // silent point (720), dropping the crossfade there, and fades back in (960).
  engine->SetParam(fe::kProcessing, 1.0);
  EXPECT_EQ(FramesWhile(*engine, [&] { return engine->Oversampling() == 2; }), 720 - 320);
  EXPECT_FALSE(engine->Crossfading());
  EXPECT_EQ(FramesWhile(*engine, [&] { return engine->Fading(); }), 240);

  // A change seen while a crossfade runs waits for it to end.
  engine->SetParam(fe::kFlavor, fe::kFlavorChip);
  RunFrames(*engine, 64);
  engine->SetParam(fe::kFlavor, fe::kFlavorAcid);
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorChip);
  EXPECT_EQ(engine->PendingFlavor(), fe::kFlavorAcid);
  EXPECT_EQ(FramesWhile(*engine, [&] { return engine->RunningFlavor() == fe::kFlavorChip; }), 503 - 64 + 1);
}

// Process with no frames marks processing as started: a flavour change then waits; Reset
// applies it and lets the next change switch at once again.
TEST(EngineSwitch, EmptyProcessOnlyMarksTheStart) {
  auto engine = MakeEngine();
  engine->Process(nullptr, nullptr, 0, nullptr);
  engine->SetParam(fe::kFlavor, fe::kFlavorScream);
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorCream);
  engine->Process(nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorCream);
  EXPECT_FALSE(engine->Crossfading());
  engine->Reset();
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorScream);
  engine->SetParam(fe::kFlavor, fe::kFlavorAcid);
  EXPECT_EQ(engine->RunningFlavor(), fe::kFlavorAcid);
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
