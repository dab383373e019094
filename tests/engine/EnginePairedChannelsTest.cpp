#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/flavors/FlavorDispatch.h"
#include "FilterEngine/pairing/PairedVoice.h"
#include "tests/engine/EngineTestKit.h"

// The vector path that steps both channels at once must compute exactly what the channels
// compute one at a time: same operations, same order, lane by lane.
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LanePairShapers, EveryLaneMatchesTheOneChannelShaper) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each branch of the shapers, its borders, signed zeros and non-finite values, in both lanes.
  const double values[] = {0.0,  -0.0,  1e-300,    -1e-12,     1e-9, -1e-9, 1.0000001e-9, 0.3, -0.7, 2.5,
                           4.97, -4.97, 4.9700001, -4.9700001, 7.0,  -30.0, 1e300,        inf, -inf, nan};
  for (double a : values) {
    for (double b : values) {
      const fe::LanePair pair(a, b);
      const fe::LanePair ratio = fe::PadeTanhRatio(pair);
      EXPECT_TRUE(SameBits(ratio.Left(), fe::PadeTanhRatio(a)) && SameBits(ratio.Right(), fe::PadeTanhRatio(b)))
          << a << " " << b;
      const fe::LanePair tanh = fe::PadeTanh(pair);
      EXPECT_TRUE(SameBits(tanh.Left(), fe::PadeTanh(a)) && SameBits(tanh.Right(), fe::PadeTanh(b))) << a << " " << b;
      const fe::LanePair clamped = fe::Clamp(pair, -1.0, 1.0);
      EXPECT_TRUE(SameBits(clamped.Left(), std::clamp(a, -1.0, 1.0)) &&
                  SameBits(clamped.Right(), std::clamp(b, -1.0, 1.0)));
    }
  }
}

// kRejoin runs mono around the first flavour switch and turns stereo again while the
// crossfade still runs, so the outgoing flavour's right channel rejoins mid-crossfade.
enum class Layout { kStereo, kMono, kAlternating, kRejoin };

// The parameters a player moves while playing, each with the range the test draws from.
struct Automated {
  fe::PParam param;
  double lo, hi;
};
constexpr Automated kAutomated[] = {
    {fe::kCutoff, 20, 20000},
    {fe::kPeak, 0, 1},
    {fe::kType, 0, 1},
    {fe::kDrive, 0, 1},
    {fe::kMix, 0, 1},
    {fe::kSource, 0, 2},
    {fe::kMove, -1, 1},
    {fe::kSpeed, 0, 1},
    {fe::kTwinDual, 0, 1},
    {fe::kTwinCutoffA, 20, 20000},
    {fe::kTwinCutoffB, 20, 20000},
    {fe::kTwinResA, 0, 1},
    {fe::kTwinResB, 0, 1},
    {fe::kTwinTypeA, 0, 1},
    {fe::kTwinTypeB, 0, 1},
    {fe::kTwinBalance, 0, 1},
    {fe::kTwinLink, 0, 1},
    {fe::kScreamDual, 0, 1},
    {fe::kScreamHpCutoff, 20, 20000},
    {fe::kScreamLpCutoff, 20, 20000},
    {fe::kScreamHpRes, 0, 1},
    {fe::kScreamLpRes, 0, 1},
    {fe::kGateTail, 0.25, 4},
    {fe::kStereoSpread, 0, 1},
    {fe::kGateShape, 0, 1},
    {fe::kChaosBite, 0, 1},
    {fe::kPerfXY, 0, 1},
    {fe::kPerfX, 0, 1},
    {fe::kPerfY, 0, 1},
    {fe::kPerfWah, 0, 1},
    {fe::kPerfRise, 0, 1},
};

struct Played {
  std::vector<float> left, right;
};

// Half a second of different signals per channel (noise, a loud saw, silence) in blocks of
// random length, with random moves of the automated parameters, pings and one flavour round
// trip, identical for every engine given the same seed.
Played Play(fe::FilterEngine& engine, int flavor, Layout layout, std::uint32_t seed) {
  constexpr int kFrames = 24000;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Played run{engine_test::Noise(kFrames, 0.6, seed), engine_test::Noise(kFrames, 0.3, seed + 1)};
  for (int n = 0; n < kFrames; ++n) {
    if (n % 6000 > 4000) run.left[n] = static_cast<float>(1.5 * std::fmod(n * 0.01, 2.0) - 1.5);
    if (n % 9000 > 7000) run.left[n] = run.right[n] = 0.0f;
  }
  std::vector<float> scratch(kFrames, 0.0f);
  int blockIndex = 0;
  for (int pos = 0; pos < kFrames; ++blockIndex) {
    const int n = std::min(kFrames - pos, 1 + static_cast<int>(unit(rng) * engine.MaxBlock()));
    for (int moves = static_cast<int>(unit(rng) * 4); moves > 0; --moves) {
      const Automated& a = kAutomated[static_cast<int>(unit(rng) * std::size(kAutomated))];
      engine.SetParam(a.param, a.lo + (a.hi - a.lo) * unit(rng));
    }
    if (unit(rng) < 0.05) engine.Ping(unit(rng));
    if (blockIndex == 60) engine.SetParam(fe::kFlavor, (flavor + 1) % fe::kNumFlavors);
    if (blockIndex == 120) engine.SetParam(fe::kFlavor, flavor);
    const bool stereo = layout == Layout::kStereo || (layout == Layout::kAlternating && (blockIndex / 40) % 2 == 0) ||
                        (layout == Layout::kRejoin && (blockIndex < 55 || blockIndex > 62));
    engine.Process(run.left.data() + pos, stereo ? run.right.data() + pos : nullptr, n, nullptr);
    pos += n;
  }
  return run;
}

// A channel's model state; Fields() hands out references for the pair stepping, only read here.
template <class F>
auto ModelFields(const fe::FilterEngine& engine, int channel) {
  return const_cast<F&>(static_cast<const F&>(engine.Model(channel))).Fields();
}

bool SameSamples(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(EnginePairedChannels, BitIdenticalToOneChannelAtATime) {
  for (int flavor = 0; flavor < fe::kNumFlavors; ++flavor) {
    for (double processing : {0.0, 1.0}) {
      for (Layout layout : {Layout::kStereo, Layout::kMono, Layout::kAlternating, Layout::kRejoin}) {
        SCOPED_TRACE(testing::Message() << fe::FlavorName(static_cast<fe::FlavorId>(flavor)) << " processing "
                                        << processing << " layout " << static_cast<int>(layout));
        std::unique_ptr<fe::FilterEngine> engines[2] = {engine_test::MakeEngine(48000.0, 96),
                                                        engine_test::MakeEngine(48000.0, 96)};
        engines[1]->SetPairChannels(false);
        Played runs[2];
        for (int e = 0; e < 2; ++e) {
          engines[e]->SetParam(fe::kFlavor, flavor);
          engines[e]->SetParam(fe::kProcessing, processing);
          runs[e] = Play(*engines[e], flavor, layout, 777u + flavor);
        }
        EXPECT_TRUE(SameSamples(runs[0].left, runs[1].left));
        EXPECT_TRUE(SameSamples(runs[0].right, runs[1].right));
        fe::WithFlavorClass(flavor, [&]<class F>() {
          for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(ModelFields<F>(*engines[0], c) == ModelFields<F>(*engines[1], c))
                << "channel " << c << " state";
          }
        });
      }
    }
  }
}

}  // namespace
