#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/validate/ValidateKit.h"

namespace {

using validate::Automation;
using validate::OutputTally;
using validate::RunSpec;

constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
constexpr int kFixedBlocks[] = {1, 17, 64, 333, 4096};
constexpr int kRandomMaxBlock = 512;
// A guard against blow-ups: +12 dB of output gain on a self-oscillating, fully driven
// flavour stays far below this.
constexpr double kPeakLimit = 64.0;

// Shorter runs for single-frame blocks keep the sanitizer build within its time budget.
int FramesFor(int maxBlock) { return maxBlock == 1 ? 1500 : std::max(3000, 2 * maxBlock); }

void ExpectClean(const OutputTally& tally) {
  EXPECT_EQ(tally.nans, 0u);
  EXPECT_EQ(tally.infs, 0u);
  EXPECT_EQ(tally.subnormals, 0u);
  EXPECT_EQ(tally.allocations, 0u);
  EXPECT_LT(tally.peak, kPeakLimit);
}

std::string CaseName(int flavor, bool highQuality) {
  return std::string(fe::FlavorName(static_cast<fe::FlavorId>(flavor))) + (highQuality ? "_x4" : "_x2");
}

class FlavorSweep : public testing::TestWithParam<std::tuple<int, bool>> {};

// One flavour at one quality through every rate and block size, mono and stereo, with up to
// ten random parameter changes before every sub-block: the output never holds a NaN, an
// Inf or a subnormal, nothing allocates, and nothing blows up.
TEST_P(FlavorSweep, SurvivesEveryRateAndBlockSize) {
  const auto [flavor, highQuality] = GetParam();
  OutputTally total;
  int runs = 0;
  for (int r = 0; r < static_cast<int>(std::size(kRates)); ++r) {
    const double rate = kRates[r];
    for (int b = 0; b <= static_cast<int>(std::size(kFixedBlocks)); ++b) {
      const bool randomBlocks = b == static_cast<int>(std::size(kFixedBlocks));
      for (bool stereo : {true, false}) {
        if (randomBlocks && !stereo) continue;  // random runs switch channels themselves
        RunSpec spec;
        spec.rate = rate;
        spec.schedule = {randomBlocks ? kRandomMaxBlock : kFixedBlocks[b], randomBlocks};
        spec.frames = FramesFor(spec.schedule.maxBlock);
        spec.stereo = stereo;
        spec.mixChannels = randomBlocks;
        spec.seed = static_cast<std::uint32_t>(((flavor * 2 + highQuality) * 8 + r) * 16 + b * 2 + stereo);
        SCOPED_TRACE(testing::Message() << "rate " << rate << ", block " << spec.schedule.maxBlock
                                        << (randomBlocks ? " (random)" : "") << (stereo ? ", stereo" : ", mono")
                                        << ", seed " << spec.seed);
        fe::FilterEngine engine;
        engine.Init(rate, spec.schedule.maxBlock);
        validate::PushDefaults(engine, flavor, highQuality);
        Automation automation(spec.seed, false);
        const OutputTally tally = validate::Run(engine, automation, spec);
        ExpectClean(tally);
        EXPECT_EQ(engine.RunningFlavor(), flavor);
        total.Add(tally);
        ++runs;
      }
    }
  }
  std::fprintf(stderr, "[engine-validate] %s: %d runs, %s\n", CaseName(flavor, highQuality).c_str(), runs,
               total.Summary().c_str());
}

INSTANTIATE_TEST_SUITE_P(AllFlavors, FlavorSweep, testing::Combine(testing::Range(0, fe::kNumFlavors), testing::Bool()),
                         [](const testing::TestParamInfo<FlavorSweep::ParamType>& info) {
                           return CaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

class SwitchingSweep : public testing::TestWithParam<double> {};

// Every parameter automated, FLAVOR and PROCESSING included, so crossfades, quality fades
// and their overlaps happen at random block positions and sizes.
TEST_P(SwitchingSweep, SurvivesFlavorAndQualityChanges) {
  const double rate = GetParam();
  RunSpec spec;
  spec.rate = rate;
  spec.schedule = {kRandomMaxBlock, true};
  spec.frames = 24000;
  spec.mixChannels = true;
  spec.seed = static_cast<std::uint32_t>(rate);
  fe::FilterEngine engine;
  engine.Init(rate, spec.schedule.maxBlock);
  validate::PushDefaults(engine, fe::kFlavorCream, true);
  Automation automation(spec.seed, true);
  const OutputTally tally = validate::Run(engine, automation, spec);
  ExpectClean(tally);
  std::fprintf(stderr, "[engine-validate] switching at %.0f Hz: %s\n", rate, tally.Summary().c_str());
}

INSTANTIATE_TEST_SUITE_P(AllRates, SwitchingSweep, testing::ValuesIn(kRates),
                         [](const testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param)) + "Hz";
                         });

class OversizedBlocks : public testing::TestWithParam<int> {};

// A host may pass more frames than it prepared for: the engine must cut them itself and sound
// as if the host had cut them into prepared-size blocks. Only the dither may differ: each
// channel draws its dither per sub-block, so its values follow the cut.
TEST_P(OversizedBlocks, SoundLikePreparedSizeBlocks) {
  const int flavor = GetParam();
  for (const int maxBlock : {1, 64}) {
    SCOPED_TRACE(testing::Message() << "prepared for " << maxBlock);
    constexpr int kFrames = 3000;
    std::vector<float> inL(kFrames), inR(kFrames);
    validate::InputSource(48000.0, 11).Fill(inL.data(), inR.data(), kFrames);

    fe::FilterEngine whole, pieces;
    for (fe::FilterEngine* engine : {&whole, &pieces}) {
      engine->Init(48000.0, maxBlock);
      validate::PushDefaults(*engine, flavor, true);
    }
    std::vector<float> wholeL = inL, wholeR = inR, piecesL = inL, piecesR = inR;
    for (int pos = 0; pos < kFrames; pos += 1000) whole.Process(&wholeL[pos], &wholeR[pos], 1000, nullptr);
    for (int pos = 0; pos < kFrames; pos += maxBlock) {
      pieces.Process(&piecesL[pos], &piecesR[pos], std::min(maxBlock, kFrames - pos), nullptr);
    }
    double largest = 0.0;
    for (int i = 0; i < kFrames; ++i) {
      largest = std::max({largest, static_cast<double>(std::fabs(wholeL[i] - piecesL[i])),
                          static_cast<double>(std::fabs(wholeR[i] - piecesR[i]))});
    }
    EXPECT_LT(largest, 1e-4);  // the dither is 1e-5
  }
}

INSTANTIATE_TEST_SUITE_P(AllFlavors, OversizedBlocks, testing::Range(0, fe::kNumFlavors),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(fe::FlavorName(static_cast<fe::FlavorId>(info.param)));
                         });

}  // namespace
