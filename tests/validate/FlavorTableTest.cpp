#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "tests/validate/ValidateKit.h"

namespace {

struct FlavorRow {
  const char* name;
  int minOversample;
  bool canSelfOscillate;
};

// What each model is documented to be, in FlavorId order.
constexpr FlavorRow kRows[fe::kNumFlavors] = {
    {"CREAM", 2, true},  {"ACID", 2, false}, {"SAND", 2, false}, {"SCREAM", 2, true},
    {"LIQUID", 2, true}, {"CHAOS", 4, true}, {"GATE", 2, false}, {"TWIN", 2, true},
    {"COMB", 2, true},   {"WAH", 2, false},  {"CHIP", 2, false},
};

std::string FlavorCase(const testing::TestParamInfo<int>& info) {
  return fe::FlavorName(static_cast<fe::FlavorId>(info.param));
}

class FlavorModel : public testing::TestWithParam<int> {};

TEST_P(FlavorModel, DescribesItselfAsTheTablesDo) {
  const int id = GetParam();
  const std::unique_ptr<fe::Flavor> model = fe::FilterEngine::Make(id);
  EXPECT_STREQ(model->Name(), kRows[id].name);
  EXPECT_STREQ(fe::FlavorName(static_cast<fe::FlavorId>(id)), kRows[id].name);
  EXPECT_EQ(fe::kMinOversample[id], kRows[id].minOversample);
  EXPECT_EQ(model->CanSelfOscillate(), kRows[id].canSelfOscillate);
}

// The engine calibrates the drive with DriveShape on a live model, so it must be a pure
// function of its argument; and a shaper that passes 0 with unit slope leaves quiet
// signals at their level, which the calibration relies on.
TEST_P(FlavorModel, DriveShapeIsPureWithUnitSlopeAtZero) {
  const int id = GetParam();
  std::unique_ptr<fe::Flavor> probed = fe::FilterEngine::Make(id);
  std::unique_ptr<fe::Flavor> untouched = fe::FilterEngine::Make(id);
  for (fe::Flavor* model : {probed.get(), untouched.get()}) {
    model->fs = 192000.0;
    model->peak = 0.7;
    model->OnInit();
    model->Reset();
    model->OnCoeffInterval();
  }
  std::mt19937 rng(id);
  std::uniform_real_distribution<double> input(-1.0, 1.0);
  for (int n = 0; n < 4000; ++n) {
    const double x = input(rng);
    if (n % 8 == 0) {
      probed->UpdateCoeffs();
      untouched->UpdateCoeffs();
    }
    for (double a : {0.0, 1e-3, -1e-3, 0.5, -0.5, 3.0, -3.0, 8.0, -8.0, 1e6, -1e6}) probed->DriveShape(a * x);
    ASSERT_EQ(probed->Process(x), untouched->Process(x)) << "sample " << n;
  }

  EXPECT_NEAR(probed->DriveShape(0.0), 0.0, 1e-12);
  const double h = 1e-6;
  const double slope = (probed->DriveShape(h) - probed->DriveShape(-h)) / (2.0 * h);
  EXPECT_NEAR(slope, 1.0, 1e-3);
  // Bounded and monotonic over the range the drive stage reaches (32x on a loud input).
  double last = probed->DriveShape(-200.0);
  for (double x = -200.0; x <= 200.0; x += 0.01) {
    const double y = probed->DriveShape(x);
    ASSERT_GE(y, last) << x;
    ASSERT_LE(std::fabs(y), 2.0) << x;
    last = y;
  }
}

// Settings that let a model ring on by itself if it can: every resonance control at its top.
void SetMaxResonance(fe::FilterEngine& engine) {
  for (fe::PParam p : {fe::kPeak, fe::kTwinResA, fe::kTwinResB, fe::kScreamHpRes, fe::kScreamLpRes}) {
    engine.SetParam(p, 1.0);
  }
  engine.SetParam(fe::kCutoff, 800.0);
  engine.SetParam(fe::kType, 0.0);
  engine.SetParam(fe::kDrive, 0.0);
  engine.SetParam(fe::kGateTail, 0.25);
  engine.SetParam(fe::kPingSense, 0.0);  // no strikes from the input: GATE must fall silent
}

// A short burst, then two seconds of silence: a model that claims to self-oscillate keeps
// ringing at full resonance, the others fall to the dither floor.
TEST_P(FlavorModel, SelfOscillationMatchesItsClaim) {
  const int id = GetParam();
  for (bool highQuality : {false, true}) {
    SCOPED_TRACE(highQuality ? "x4" : "x2");
    fe::FilterEngine engine;
    engine.Init(48000.0, 256);
    validate::PushDefaults(engine, id, highQuality);
    SetMaxResonance(engine);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(256), right(256);
    double tailEnergy = 0.0;
    int tailSamples = 0;
    const int blocks = 2 * 48000 / 256;
    for (int b = 0; b < blocks; ++b) {
      for (int i = 0; i < 256; ++i) left[i] = right[i] = b < 10 ? noise(rng) : 0.0f;
      engine.Process(left.data(), right.data(), 256, nullptr);
      if (b >= blocks - 50) {
        for (float y : left) tailEnergy += static_cast<double>(y) * y;
        tailSamples += 256;
      }
    }
    const double tailRms = std::sqrt(tailEnergy / tailSamples);
    if (kRows[id].canSelfOscillate) {
      EXPECT_GT(tailRms, 1e-2) << "rings at " << tailRms;
    } else {
      EXPECT_LT(tailRms, 1e-4) << "rings at " << tailRms;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllFlavors, FlavorModel, testing::Range(0, fe::kNumFlavors), FlavorCase);

}  // namespace
