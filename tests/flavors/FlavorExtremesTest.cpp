// Every flavour at the edges of what the engine can ask of it: the lowest
// cutoff at x4 on a 192 kHz base rate, the highest on 44.1 kHz, a loud noise input, and no
// allocation anywhere on the audio path.
#include <gtest/gtest.h>

#include <vector>

#include "FilterEngine/flavors/FlavorDispatch.h"
#include "tests/flavors/PreparedFlavor.h"
#include "tests/support/AllocationTrap.h"

namespace {

template <class F>
class Extremes : public testing::Test {};

using Models =
    testing::Types<fe::CreamFilter, fe::AcidFilter, fe::SandFilter, fe::ScreamFilter, fe::LiquidFilter, fe::ChaosFilter,
                   fe::GateFilter, fe::TwinFilter, fe::CombFilter, fe::WahFilter, fe::ChipFilter>;
TYPED_TEST_SUITE(Extremes, Models);

// Resonant settings with every extra at its loudest, in both TWIN and SCREAM modes.
void Loudest(fe::Flavor& f, double dual) {
  f.SetChannel(1);
  f.SetExtra(fe::kChaosBite, 1.0);
  f.SetExtra(fe::kTwinDual, dual);
  f.SetExtra(fe::kScreamDual, dual);
  f.SetExtra(fe::kScreamHpRes, 1.0);
  f.SetExtra(fe::kScreamLpRes, 1.0);
  f.SetExtra(fe::kScreamHpCutoff, 20.0);
  f.SetExtra(fe::kScreamLpCutoff, 20000.0);
  f.SetExtra(fe::kTwinResA, 1.0);
  f.SetExtra(fe::kTwinResB, 1.0);
  f.SetExtra(fe::kTwinCutoffA, 20000.0);
  f.SetExtra(fe::kTwinCutoffB, 20.0);
  f.SetExtra(fe::kCutoff, 20.0);
  f.SetExtra(fe::kGateTail, 4.0);
}

TYPED_TEST(Extremes, StaysFiniteAndAllocatesNothing) {
  const struct {
    double fs, cutoff;
  } rigs[] = {{768000.0, 10.0}, {768000.0, 21600.0}, {176400.0, 20000.0}, {88200.0, 20000.0}};
  for (const auto& r : rigs) {
    for (double type : {0.0, 0.5, 1.0}) {
      for (double dual : {0.0, 1.0}) {
        flavor_test::Prepared<TypeParam> model({.fs = r.fs, .cutoff = r.cutoff, .peak = 1.0, .type = type},
                                               [dual](fe::Flavor& f) { Loudest(f, dual); });
        const std::vector<double> in = flavor_test::Noise(flavor_test::Samples(0.05, r.fs), 10.0);
        std::vector<double> out(in.size());
        test_support::AllocationTrap trap;
        model.filter.Ping(1.0);
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = model.process(in[i]);
        model.filter.Reset();
        model.filter.Ping(0.5);
        for (std::size_t i = 0; i < in.size(); ++i) out[i] += model.process(0.0);
        EXPECT_EQ(trap.Count(), 0u);
        EXPECT_TRUE(test_support::AllFinite(out)) << r.fs << " " << r.cutoff << " " << type << " " << dual;
      }
    }
  }
}

// The engine calibrates its drive gain by calling DriveShape on a live instance.
TYPED_TEST(Extremes, DriveShapeLeavesTheModelUntouched) {
  const std::vector<double> in = flavor_test::Noise(4096, 0.5);
  flavor_test::Prepared<TypeParam> plain({.peak = 0.8});
  flavor_test::Prepared<TypeParam> calibrated({.peak = 0.8});
  for (double x = -8.0; x <= 8.0; x += 0.01) (void)calibrated.filter.DriveShape(x);
  EXPECT_EQ(test_support::Render(plain.process, in), test_support::Render(calibrated.process, in));
}

}  // namespace
