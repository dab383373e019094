/*
 * Soak tests that drive the engine block by block and check its output samples instead of
 * comparing them with a reference. One test feeds a chain of difficult signals while redrawing
 * nearly all parameters before each block, and asserts finite, bounded output. The other holds
 * moderate settings and feeds zeros, expecting almost nothing back. Both process in place, so the
 * buffers must be refilled before each call or the engine would hear its own output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using engine_test::MakeEngine;

enum class Input { kSquare, kDc, kLoudNoise, kImpulses, kSilence };

float InputSample(Input kind, int n, std::mt19937& rng) {
  switch (kind) {
    case Input::kSquare:
      // Flips sign every 55 samples, starting at -1: a period of 110 samples, about 436 Hz at 48
      // kHz.
      return (n / 55) % 2 ? 1.0f : -1.0f;
    case Input::kDc:
      return 1.0f;
    case Input::kLoudNoise:
      return std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng);  // +12 dB
    case Input::kImpulses:
      return n % 997 == 0 ? 1.0f : 0.0f;
    case Input::kSilence:
      return 0.0f;
  }
  return 0.0f;
}

// Mostly anywhere in range, often at the extremes where filters misbehave.
double RandomValue(int param, std::mt19937& rng) {
  const fe::PSpec& spec = fe::kPSpecs[param];
  const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  if (u < 0.2) return spec.max;
  if (u < 0.3) return spec.min;
  // A second draw is needed because u is at least 0.3 here and would never reach the lower part of
  // the range.
  return spec.min + (spec.max - spec.min) * std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

// Every flavour, both qualities, mono and stereo, hostile input and parameters changed at
// random every block: the output stays finite, bounded and free of subnormals.
TEST(EngineSoak, OutputStaysFiniteAndBounded) {
  constexpr int kBlock = 64;
  constexpr int kBlocksPerInput = 40;
  // Silence comes last so that the filters decay from a driven state, where subnormals would show
  // up.
  const Input inputs[] = {Input::kLoudNoise, Input::kSquare, Input::kImpulses, Input::kDc, Input::kSilence};
  for (int flavor = 0; flavor < fe::kNumFlavors; ++flavor) {
    for (double processing : {0.0, 1.0}) {
      for (bool stereo : {false, true}) {
        SCOPED_TRACE(testing::Message() << fe::FlavorName(static_cast<fe::FlavorId>(flavor)) << " processing "
                                        << processing << (stereo ? " stereo" : " mono"));
        // Each combination gets its own repeatable seed: flavour 2, processing 1, stereo gives
        // 1000 + 8 + 2 + 1 = 1011.
        std::mt19937 rng(1000 + flavor * 4 + static_cast<int>(processing) * 2 + stereo);
        auto engine = MakeEngine();
        // Set before the first Process, while a flavour change still takes effect at once rather
        // than through a crossfade.
        engine->SetParam(fe::kFlavor, flavor);
        engine->SetParam(fe::kProcessing, processing);
        std::vector<float> left(kBlock), right(kBlock);
        int n = 0;
        float peak = 0.0f;
        for (Input kind : inputs) {
          for (int b = 0; b < kBlocksPerInput; ++b) {
            for (int param = 0; param < fe::kNumParams; ++param) {
              // Flavour and quality stay fixed, so the traced combination is the one tested.
              if (param == fe::kFlavor || param == fe::kProcessing || param == fe::kPing) continue;
              engine->SetParam(static_cast<fe::PParam>(param), RandomValue(param, rng));
            }
            for (int i = 0; i < kBlock; ++i, ++n) left[i] = right[i] = InputSample(kind, n, rng);
            engine->Process(left.data(), stereo ? right.data() : nullptr, kBlock, nullptr);
            for (int i = 0; i < kBlock; ++i) {
              for (float y : {left[i], stereo ? right[i] : 0.0f}) {
                ASSERT_TRUE(std::isfinite(y)) << "sample " << n;
                ASSERT_LT(std::fabs(y), 64.0f) << "sample " << n;
                ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << "sample " << n;
                peak = std::max(peak, std::fabs(y));
              }
            }
          }
        }
        // An engine that only put out zeros would pass the checks above.
        EXPECT_GT(peak, 0.0f);
      }
    }
  }
}

// Without self-oscillation there is nothing but the dither to hear in silence.
TEST(EngineSoak, SilenceStaysNearSilent) {
  for (int flavor = 0; flavor < fe::kNumFlavors; ++flavor) {
    SCOPED_TRACE(fe::FlavorName(static_cast<fe::FlavorId>(flavor)));
    auto engine = MakeEngine();
    engine->SetParam(fe::kFlavor, flavor);
    engine->SetParam(fe::kPeak, 0.5);
    for (int param : {fe::kTwinResA, fe::kTwinResB, fe::kScreamHpRes, fe::kScreamLpRes}) {
      engine->SetParam(static_cast<fe::PParam>(param), 0.5);
    }
    engine->Reset();
    std::vector<float> left(64), right(64);
    // 750 blocks of 64 frames are 48000 frames, one second at the default rate.
    for (int b = 0; b < 750; ++b) {
      std::fill(left.begin(), left.end(), 0.0f);
      std::fill(right.begin(), right.end(), 0.0f);
      engine->Process(left.data(), right.data(), 64, nullptr);
      for (int i = 0; i < 64; ++i) ASSERT_LT(std::fabs(left[i]) + std::fabs(right[i]), 1e-3f) << b;
    }
  }
}

}  // namespace
