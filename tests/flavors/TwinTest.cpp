#include "FilterEngine/flavors/TwinFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FilterEngine/dsp/Shapers.h"
#include "tests/flavors/PreparedFlavor.h"

namespace {

using flavor_test::Prepared;
using flavor_test::Samples;
using test_support::FlavorSettings;
using test_support::GainDbAt;
using test_support::ToDb;
using Twin = Prepared<fe::TwinFilter>;

constexpr double kFs = 96000.0;

struct DualSettings {
  double cutoffA = 600.0, cutoffB = 1800.0;
  double resA = 0.5, resB = 0.5;
  double balance = 0.5, spread = 1.0;
  double knob = 1000.0;  // unmodulated CUTOFF; the modulated cutoff is FlavorSettings::cutoff
};

auto Dual(const DualSettings& d, int channel) {
  return [=](fe::TwinFilter& f) {
    f.SetChannel(channel);
    f.SetExtra(fe::kTwinDual, 1.0);
    f.SetExtra(fe::kCutoff, d.knob);
    f.SetExtra(fe::kTwinCutoffA, d.cutoffA);
    f.SetExtra(fe::kTwinCutoffB, d.cutoffB);
    f.SetExtra(fe::kTwinResA, d.resA);
    f.SetExtra(fe::kTwinResB, d.resB);
    f.SetExtra(fe::kTwinBalance, d.balance);
    f.SetExtra(fe::kStereoSpread, d.spread);
  };
}

// The low-pass of a state-variable filter peaks at 1/D at its cutoff.
double ResonantPeakDb(double res) { return -ToDb(2 * (1 - 1.02 * std::sqrt(res))); }

// Strongest component within +-60 cents of freq, searched cent by cent.
double StrongestNear(const std::vector<double>& signal, double freq) {
  double best = 0.0;
  for (int cents = -60; cents <= 60; ++cents)
    best = std::max(best, test_support::AmplitudeAt(signal, freq * std::exp2(cents / 1200.0), kFs));
  return best;
}

TEST(Twin, DriveSaturatesSoftly) {
  fe::TwinFilter filter;
  EXPECT_EQ(filter.DriveShape(0.7), fe::PadeTanh(0.7));
}

// At full spread and centred balance the left channel hears only A and the right only B,
// each at unit weight: each peaks by 1/D at its own cutoff and follows the other's shape nowhere.
TEST(Twin, FullSpreadPutsOneFilterOnEachChannel) {
  const DualSettings d{};
  Twin left({.fs = kFs, .cutoff = d.knob}, Dual(d, 0));
  Twin right({.fs = kFs, .cutoff = d.knob}, Dual(d, 1));
  EXPECT_NEAR(GainDbAt(left.process, d.cutoffA, kFs), ResonantPeakDb(d.resA), 0.05);
  EXPECT_NEAR(GainDbAt(right.process, d.cutoffB, kFs), ResonantPeakDb(d.resB), 0.05);
  EXPECT_LT(GainDbAt(left.process, d.cutoffB, kFs), -15.0);
  EXPECT_NEAR(GainDbAt(right.process, d.cutoffA, kFs), 0.9, 0.2);  // B's pass band, no bump at A
}

// Balance 0 or 1 at full spread leaves one channel silent and doubles the other: kept as
// designed, the spread tilts the balance all the way.
TEST(Twin, SpreadTiltsTheBalanceOppositeWaysOnTheTwoChannels) {
  const struct {
    double balance, spread;
    int channel;
    double atA;  // gain at cutoff A relative to A's own resonant peak, dB
  } cases[] = {{0.5, 0.0, 0, -6.02}, {0.0, 1.0, 0, 6.02}, {0.25, 0.5, 0, 1.02}, {0.25, 0.5, 1, -8.52}};
  for (const auto& c : cases) {
    DualSettings d{.cutoffB = 20.0, .resB = 0.0, .balance = c.balance, .spread = c.spread};
    Twin twin({.fs = kFs, .cutoff = d.knob}, Dual(d, c.channel));
    EXPECT_NEAR(GainDbAt(twin.process, d.cutoffA, kFs) - ResonantPeakDb(d.resA), c.atA, 0.15)
        << c.balance << " " << c.spread << " " << c.channel;
  }
  DualSettings silent{.balance = 1.0};
  Twin left({.fs = kFs, .cutoff = silent.knob}, Dual(silent, 0));
  EXPECT_EQ(test_support::PeakLevel(test_support::Render(left.process, flavor_test::Noise(4800, 1.0))), 0.0);
}

// In dual mode both cutoffs follow the modulation as a ratio of the knob cutoff, within 20 Hz..20 kHz.
TEST(Twin, DualCutoffsFollowTheModulatedCutoff) {
  const struct {
    double knob, modulated, cutoffA, expectedPeakAt;
  } cases[] = {{1000.0, 2000.0, 600.0, 1200.0}, {10.0, 40.0, 600.0, 1200.0}, {1000.0, 2000.0, 15000.0, 20000.0}};
  for (const auto& c : cases) {
    DualSettings d{.cutoffA = c.cutoffA, .resA = 0.8, .knob = c.knob};
    Twin twin({.fs = kFs, .cutoff = c.modulated}, Dual(d, 0));
    EXPECT_NEAR(GainDbAt(twin.process, c.expectedPeakAt, kFs), ResonantPeakDb(d.resA), 0.1) << c.knob;
  }
}

// Single mode: A at the cutoff, B PEAK * 2.5 octaves above, averaged; BALANCE and SPREAD
// are ignored. At PEAK 0 both sit at the cutoff with D = 2: -6.02 dB there.
TEST(Twin, SingleModeAveragesTwoFiltersFromOneSetOfKnobs) {
  for (int channel : {0, 1}) {
    Twin twin({.fs = kFs, .cutoff = 1000.0}, [&](fe::TwinFilter& f) {
      f.SetChannel(channel);
      f.SetExtra(fe::kTwinDual, 0.0);
      f.SetExtra(fe::kTwinBalance, 0.0);
      f.SetExtra(fe::kStereoSpread, 1.0);
    });
    EXPECT_NEAR(GainDbAt(twin.process, 1000.0, kFs), -6.02, 0.02) << channel;
  }
}

// At PEAK 1 the damping is slightly negative: both filters sing, at the cutoff and 2.5
// octaves above, and the level-dependent damping holds them at a steady level.
TEST(Twin, FullPeakSingsTwoLines) {
  Twin twin({.fs = kFs, .cutoff = 500.0, .peak = 1.0}, [](fe::TwinFilter& f) { f.SetExtra(fe::kTwinDual, 0.0); });
  std::vector<double> in = flavor_test::Impulse(Samples(3.0, kFs), 0.01);
  const std::vector<double> out = test_support::Render(twin.process, in);
  const std::vector<double> late(out.end() - static_cast<std::ptrdiff_t>(Samples(0.5, kFs)), out.end());
  const double lineA = StrongestNear(late, 500.0), lineB = StrongestNear(late, 500.0 * std::exp2(2.5));
  EXPECT_GT(lineA, 0.05);
  EXPECT_GT(lineB, 0.05);
  EXPECT_LT(test_support::AmplitudeAt(late, 1200.0, kFs), 0.01 * std::min(lineA, lineB));
}

// The integrator states are held within +-4 even with negative damping and a loud input.
TEST(Twin, StatesStayWithinFour) {
  DualSettings d{.resA = 1.0, .resB = 1.0};
  Twin twin({.fs = kFs, .cutoff = d.knob}, Dual(d, 0));
  double largest = 0.0;
  for (double x : flavor_test::Noise(Samples(0.5, kFs), 10.0)) {
    ASSERT_TRUE(std::isfinite(twin.process(x)));
    const fe::TwinFilter& f = twin.filter;
    largest = std::max({largest, std::abs(f.s1A), std::abs(f.s2A), std::abs(f.s1B), std::abs(f.s2B)});
  }
  EXPECT_LE(largest, 4.0);
  EXPECT_GT(largest, 3.0);
}

}  // namespace
