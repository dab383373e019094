#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/flavors/AcidFilter.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FlavorHarness.h"

namespace {

using test_support::FlavorSettings;
using Complex = std::complex<double>;

double GainDb(const FlavorSettings& settings, double freq) {
  fe::AcidFilter filter;
  test_support::Prepare(filter, settings);
  return test_support::GainDbAt(test_support::Processor(filter), freq, settings.fs);
}

// Solves a * y = b by Gaussian elimination with partial pivoting.
template <class T>
std::array<T, 4> Solve(std::array<std::array<T, 4>, 4> a, std::array<T, 4> b) {
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::abs(a[row][col]) > std::abs(a[pivot][col])) pivot = row;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (int row = col + 1; row < 4; ++row) {
      const T factor = a[row][col] / a[col][col];
      for (int c = col; c < 4; ++c) a[row][c] -= factor * a[col][c];
      b[row] -= factor * b[col];
    }
  }
  std::array<T, 4> y{};
  for (int row = 3; row >= 0; --row) {
    T sum = b[row];
    for (int c = row + 1; c < 4; ++c) sum -= a[row][c] * y[c];
    y[row] = sum / a[row][row];
  }
  return y;
}

// How each stage's input is made from the stage outputs: 1.5 x its predecessor minus 0.5 x
// its successor; the last stage takes the third alone. The first stage's predecessor is the
// ladder input, 1.5 x e.
constexpr std::array<std::array<double, 4>, 4> kCoupling{{
    {0.0, -0.5, 0.0, 0.0},
    {1.5, 0.0, -0.5, 0.0},
    {0.0, 1.5, 0.0, -0.5},
    {0.0, 0.0, 1.0, 0.0},
}};
constexpr double kInputCoupling = 1.5;

// Stage outputs of one step at PEAK 0, from y = G*u + (1-G)*s for every stage at once.
std::array<double, 4> GenericStep(double G, double e, const std::array<double, 4>& s) {
  std::array<std::array<double, 4>, 4> a{};
  std::array<double, 4> b{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] = (i == j ? 1.0 : 0.0) - G * kCoupling[i][j];
    b[i] = (1.0 - G) * s[i] + (i == 0 ? G * kInputCoupling * e : 0.0);
  }
  return Solve(a, b);
}

TEST(AcidFilter, LadderStepMatchesAGenericSolveOfItsStageEquations) {
  const std::array<double, 4> states{0.31, -0.72, 0.05, 0.44};
  for (double fc : {40.0, 1000.0, 12000.0, 43200.0}) {
    SCOPED_TRACE(fc);
    fe::AcidFilter filter;
    test_support::Prepare(filter, {.cutoff = fc});
    filter.s1 = states[0];
    filter.s2 = states[1];
    filter.s3 = states[2];
    filter.s4 = states[3];
    const double x = 0.37;
    filter.Process(x);
    const double G = filter.g.value / (1.0 + filter.g.value);
    const std::array<double, 4> y = GenericStep(G, 2.0 * fe::PadeTanh(0.5 * x), states);
    // Each state moves to 2y - s, so the stage output is the mean of the old and new state.
    const std::array<double, 4> after{filter.s1, filter.s2, filter.s3, filter.s4};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(0.5 * (after[i] + states[i]), y[i], 1e-12) << "stage " << i + 1;
  }
}

// The same stage equations in the frequency domain: every trapezoidal one-pole is exactly
// 1 / (1 + jw) with the prewarped ratio w, and the output high-pass a Butterworth pair.
double CoupledLadderDb(double freq, double fc, double hpCorner, double fs) {
  const double t = std::tan(std::numbers::pi * freq / fs);
  const Complex stage = 1.0 / (1.0 + Complex(0.0, t / fe::Prewarp(fc, fs)));
  std::array<std::array<Complex, 4>, 4> a{};
  std::array<Complex, 4> b{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a[i][j] = (i == j ? 1.0 : 0.0) - stage * kCoupling[i][j];
  b[0] = stage * kInputCoupling;
  const Complex s(0.0, t / fe::Prewarp(hpCorner, fs));
  const Complex highpass = s * s / (s * s + std::numbers::sqrt2 * s + 1.0);
  return test_support::ToDb(std::abs(Solve(a, b)[3] * highpass));
}

TEST(AcidFilter, ResponseAtPeakZeroIsTheCoupledLadderAndItsHighPass) {
  struct Case {
    double fc, type, hpCorner;
  };
  for (const Case c : {Case{250.0, 0.0, 20.0}, Case{1000.0, 0.0, 20.0}, Case{4000.0, 0.0, 20.0},
                       Case{2000.0, 0.5, 200.0}, Case{2000.0, 1.0, 2000.0}, Case{20.0, 1.0, 21.0}}) {
    for (double freq : {c.fc / 8, c.fc / 2, c.fc, 2 * c.fc, 4 * c.fc, c.hpCorner, 20.0}) {
      if (freq < 10.0) continue;  // too slow to measure, and nothing left to hear
      SCOPED_TRACE(testing::Message() << "cutoff " << c.fc << ", type " << c.type << " at " << freq << " Hz");
      EXPECT_NEAR(GainDb({.cutoff = c.fc, .type = c.type}, freq), CoupledLadderDb(freq, c.fc, c.hpCorner, 96000.0),
                  0.02);
    }
  }
  EXPECT_NEAR(GainDb({.cutoff = 1000.0}, 1000.0), -4.08, 0.02);
  EXPECT_NEAR(GainDb({.cutoff = 1000.0}, 20.0), -3.01, 0.02) << "TYPE 0 leaves a 20 Hz high-pass";
}

// Well below the cutoff the ladder passes unity, so the feedback loop leaves 1 / (1 + 1.15k).
TEST(AcidFilter, LowFrequencyGainFallsWithTheFeedback) {
  struct Case {
    double peak, gainDb;
  };
  for (const Case c : {Case{0.0, 0.0}, Case{0.5, -2.19}, Case{1.0, -6.17}}) {
    SCOPED_TRACE(c.peak);
    EXPECT_NEAR(GainDb({.cutoff = 15000.0, .peak = c.peak}, 250.0), c.gainDb, 0.05);
  }
}

TEST(AcidFilter, FullPeakResonatesButNeverSustains) {
  EXPECT_FALSE(fe::AcidFilter().CanSelfOscillate());
  for (double fc : {200.0, 1000.0, 5000.0}) {
    SCOPED_TRACE(fc);
    fe::AcidFilter filter;
    test_support::Prepare(filter, {.cutoff = fc, .peak = 1.0});
    EXPECT_LT(test_support::ImpulseDecayTime(test_support::Processor(filter), 96000.0, 60.0, 1.5), 1.0);
    const double resonance = GainDb({.cutoff = fc, .peak = 1.0}, fc) - GainDb({.cutoff = fc, .peak = 1.0}, fc / 10);
    EXPECT_GT(resonance, 27.0);
    EXPECT_LT(resonance, 34.0);
  }
}

TEST(AcidFilter, DriveShapeLimitsHarderOnThePositiveSide) {
  fe::AcidFilter filter;
  EXPECT_NEAR(filter.DriveShape(50.0), 1.0 / 1.8, 1e-12);
  EXPECT_NEAR(filter.DriveShape(-50.0), -1.0 / 1.2, 1e-12);
  EXPECT_NEAR(filter.DriveShape(1e-4), 1e-4, 1e-9);
  EXPECT_NEAR(filter.DriveShape(-1e-4), -1e-4, 1e-9);
  EXPECT_EQ(filter.DriveShape(0.0), 0.0);
}

TEST(AcidFilter, SameResponseAtEitherRate) {
  for (double type : {0.0, 0.5, 1.0}) {
    for (double freq : {50.0, 300.0, 1000.0, 2500.0, 5000.0}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " at " << freq << " Hz");
      const FlavorSettings at96{.fs = 96000.0, .cutoff = 1000.0, .peak = 0.7, .type = type};
      FlavorSettings at192 = at96;
      at192.fs = 192000.0;
      EXPECT_NEAR(GainDb(at96, freq), GainDb(at192, freq), 0.3);
    }
  }
}

// The input shaper holds the ladder input within +-2, so even absurd levels give a bounded output.
TEST(AcidFilter, LoudInputAtFullPeakStaysBounded) {
  for (double fs : {96000.0, 192000.0}) {
    for (double fc : {20.0, 1000.0, 0.45 * fs}) {
      for (double type : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        for (double level : {10.0, 100.0}) {
          SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc << ", type " << type << ", level " << level);
          fe::AcidFilter filter;
          test_support::Prepare(filter, {.fs = fs, .cutoff = fc, .peak = 1.0, .type = type});
          const std::vector<double> input = test_support::SpikedSine(110.0, fs, 20000, level);
          const std::vector<double> out = test_support::Render(test_support::Processor(filter), input);
          EXPECT_TRUE(test_support::AllFinite(out));
          EXPECT_LT(test_support::PeakLevel(out), 20.0);
        }
      }
    }
  }
}

}  // namespace
