#include <gtest/gtest.h>

#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/validate/ValidateKit.h"

namespace {

using validate::Automation;
using validate::RunSpec;

struct Prepare {
  double rate;
  int maxBlock;
};

// The same automated run on `engine`, recorded.
std::vector<float> Play(fe::FilterEngine& engine, const Prepare& prepare, int flavor, bool highQuality) {
  validate::PushDefaults(engine, flavor, highQuality);
  RunSpec spec;
  spec.rate = prepare.rate;
  spec.schedule = {prepare.maxBlock, true};
  spec.frames = 6000;
  spec.mixChannels = true;
  spec.seed = 77;
  Automation automation(spec.seed, false);
  std::vector<float> out;
  validate::Run(engine, automation, spec, &out);
  return out;
}

// Leaves the engine mid-run with every kind of state in flight: filter and oversampler
// histories, glides, a held note, performance amounts.
void Disturb(fe::FilterEngine& engine, int flavor, bool highQuality) {
  validate::PushDefaults(engine, flavor, highQuality);
  RunSpec spec;
  spec.rate = 48000.0;
  spec.schedule = {64, true};
  spec.frames = 5000;
  spec.seed = 5;
  Automation automation(spec.seed, true);
  validate::Run(engine, automation, spec);
  // A note's velocity and attack phase survive a new Init by design; let the last attack
  // finish in PLAY so that only state Init must clear is left, and let PING fall.
  engine.SetParam(fe::kSource, 2);
  engine.SetParam(fe::kPing, 0);
  std::vector<float> left(64, 0.0f), right(64, 0.0f);
  for (int i = 0; i < 50; ++i) engine.Process(left.data(), right.data(), 64, nullptr);
  // Init keeps the last core settings as the starting point of the glides toward the values
  // pushed after it; end on the settings a new engine starts from.
  const fe::EngineParams newEngine = fe::FilterEngine().CoreSettings();
  engine.SetParam(fe::kCutoff, newEngine.cutoff);
  engine.SetParam(fe::kPeak, newEngine.peak);
  engine.SetParam(fe::kType, newEngine.type);
  engine.SetParam(fe::kDrive, newEngine.drive);
  engine.SetParam(fe::kMix, newEngine.mix);
}

class Reinit : public testing::TestWithParam<std::tuple<int, bool>> {};

// A host may prepare again without tearing down (new rate, new block size, or the same):
// from then on the engine must sound exactly like a freshly made one.
TEST_P(Reinit, SecondInitMatchesFreshEngine) {
  const auto [flavor, highQuality] = GetParam();
  for (const Prepare& prepare : {Prepare{48000.0, 64}, Prepare{96000.0, 333}, Prepare{44100.0, 17}}) {
    SCOPED_TRACE(testing::Message() << "second Init at " << prepare.rate << " Hz, block " << prepare.maxBlock);
    fe::FilterEngine fresh;
    fresh.Init(prepare.rate, prepare.maxBlock);
    const std::vector<float> expected = Play(fresh, prepare, flavor, highQuality);

    fe::FilterEngine reused;
    reused.Init(48000.0, 64);
    Disturb(reused, flavor, highQuality);
    reused.Init(prepare.rate, prepare.maxBlock);
    const std::vector<float> got = Play(reused, prepare, flavor, highQuality);

    ASSERT_EQ(got.size(), expected.size());
    std::size_t firstDiff = got.size();
    for (std::size_t i = 0; i < got.size() && firstDiff == got.size(); ++i) {
      if (got[i] != expected[i]) firstDiff = i;
    }
    EXPECT_EQ(firstDiff, got.size()) << "first differing sample " << firstDiff;
  }
}

INSTANTIATE_TEST_SUITE_P(AllFlavors, Reinit, testing::Combine(testing::Range(0, fe::kNumFlavors), testing::Bool()),
                         [](const testing::TestParamInfo<Reinit::ParamType>& info) {
                           return std::string(fe::FlavorName(static_cast<fe::FlavorId>(std::get<0>(info.param)))) +
                                  (std::get<1>(info.param) ? "_x4" : "_x2");
                         });

}  // namespace
