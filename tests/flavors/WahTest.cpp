#include "FilterEngine/flavors/WahFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/flavors/PreparedFlavor.h"

namespace {

using flavor_test::Prepared;
using test_support::FlavorSettings;
using test_support::GainDbAt;
using Wah = Prepared<fe::WahFilter>;

constexpr double kFs = 96000.0;
constexpr double kCutoff = 1000.0;

double Damping(double peak) { return 1.0 / (12.5 * std::pow(peak, 1.3) + 1.5); }

// The frequency on one side of the peak where the gain has fallen by 3 dB, by bisection.
double Minus3DbEdge(const test_support::SampleProcessor& process, double peakDb, double inside, double outside) {
  for (int i = 0; i < 24; ++i) {
    const double mid = std::sqrt(inside * outside);
    (GainDbAt(process, mid, kFs) > peakDb - 3.0103 ? inside : outside) = mid;
  }
  return std::sqrt(inside * outside);
}

// Gain of a quiet probe tone while a loud tone at the cutoff drives the level follower.
double ProbeGainDbUnderLoad(double probeFreq, double loudAmplitude) {
  Wah wah({.fs = kFs, .cutoff = kCutoff, .peak = 0.7, .type = 0.5});
  const std::size_t settle = flavor_test::Samples(0.3, kFs), measure = flavor_test::Samples(0.2, kFs);
  const std::vector<double> loud = test_support::Sine(kCutoff, kFs, settle + measure, loudAmplitude);
  std::vector<double> in = test_support::Sine(probeFreq, kFs, settle + measure, 0.001);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] += loud[i];
  const std::vector<double> out = test_support::Render(wah.process, in);
  const std::span<const double> measured(out.data() + settle, measure);
  return test_support::ToDb(test_support::AmplitudeAt(measured, probeFreq, kFs) / 0.001);
}

TEST(Wah, DriveShapeIsAsymmetricWithUnitSlopeThroughZero) {
  fe::WahFilter filter;
  EXPECT_EQ(filter.DriveShape(0.0), 0.0);
  const double h = 1e-6;
  EXPECT_NEAR((filter.DriveShape(h) - filter.DriveShape(-h)) / (2 * h), 1.0, 1e-9);
  const double norm = 0.9936272079636634;
  EXPECT_DOUBLE_EQ(filter.DriveShape(-10.0), -1.0798297691111314 / norm);
  EXPECT_DOUBLE_EQ(filter.DriveShape(10.0), 0.9201702308888686 / norm);
}

// At TYPE 0.5 only the band-pass sounds: it peaks at the cutoff with damp^-0.25, and its
// -3 dB width is the damping times the cutoff.
TEST(Wah, BandPassPeaksAtCutoffWithCompensatedGainAndWidth) {
  const struct {
    double peak;
    double peakDb;
  } cases[] = {{0.0, 0.88}, {1.0, 5.73}};
  for (const auto& c : cases) {
    const double d = Damping(c.peak);
    Wah wah({.fs = kFs, .cutoff = kCutoff, .peak = c.peak, .type = 0.5});
    const double atCutoff = GainDbAt(wah.process, kCutoff, kFs);
    EXPECT_NEAR(atCutoff, c.peakDb, 0.01) << c.peak;
    EXPECT_LT(GainDbAt(wah.process, kCutoff * 1.03, kFs), atCutoff) << c.peak;
    EXPECT_LT(GainDbAt(wah.process, kCutoff / 1.03, kFs), atCutoff) << c.peak;
    const double width = Minus3DbEdge(wah.process, atCutoff, kCutoff, kCutoff * 4) -
                         Minus3DbEdge(wah.process, atCutoff, kCutoff, kCutoff / 4);
    EXPECT_NEAR(width / (d * kCutoff), 1.0, 0.02) << c.peak;
  }
}

// Far from the band, TYPE adds 0.45 of the low-pass below 0.5 and half the high-pass above.
TEST(Wah, TypeBlendsLowPassOrHighPass) {
  const struct {
    double type;
    double freq;
    double expectedDb;
  } cases[] = {{0.0, 50.0, -6.94}, {1.0, 20000.0, -6.02}, {0.5, 50.0, -30.0}, {0.5, 20000.0, -30.0}};
  for (const auto& c : cases) {
    Wah wah({.fs = kFs, .cutoff = kCutoff, .peak = 1.0, .type = c.type});
    const double db = GainDbAt(wah.process, c.freq, kFs);
    if (c.type == 0.5) {
      EXPECT_LT(db, c.expectedDb) << c.freq;
    } else {
      EXPECT_NEAR(db, c.expectedDb, 0.3) << c.type;
    }
  }
}

// A loud band-pass raises the centre (the probe above it now gains more than the one
// below) and widens the band (less gain at the centre); silence brings back the nominal filter.
TEST(Wah, LoudSignalRaisesAndWidensTheBandThenRecovers) {
  const double up = kCutoff * 1.25, down = kCutoff / 1.25;
  EXPECT_NEAR(ProbeGainDbUnderLoad(up, 0.0) - ProbeGainDbUnderLoad(down, 0.0), 0.0, 0.1);
  EXPECT_GT(ProbeGainDbUnderLoad(up, 1.5) - ProbeGainDbUnderLoad(down, 1.5), 1.0);

  Wah wah({.fs = kFs, .cutoff = kCutoff, .peak = 0.7, .type = 0.5});
  const double nominal = GainDbAt(wah.process, kCutoff, kFs);
  const double loud = test_support::ToDb(test_support::GainAt(wah.process, kCutoff, kFs, {.amplitude = 1.5}));
  EXPECT_LT(loud, nominal - 3.0);
  test_support::RenderSilence(wah.process, flavor_test::Samples(0.3, kFs));
  EXPECT_NEAR(GainDbAt(wah.process, kCutoff, kFs), nominal, 0.01);
}

}  // namespace
