/*
 * Measures the up and down sampling chain by what comes out of it: delay, gain, rejected images
 * and folds, and exact repeatability. A HalfBand is first tested alone, then RoundTrip sends
 * signals up and straight back down at factors 2 and 4, and a PairedOversampler is held against
 * two single channels. The stages keep their recent input in rings between calls, so blocks must
 * arrive in order, and a fresh or cleared object is needed wherever a test wants to start from
 * silence.
 */
#include "FilterEngine/oversampling/Oversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "FilterEngine/oversampling/PairedOversampler.h"
#include "tests/support/AllocationTrap.h"
#include "tests/support/AudioProbe.h"

namespace {

constexpr int kMaxBlock = 512;

fe::Oversampler MakeOversampler(int factor) {
  fe::Oversampler os;
  os.Init(kMaxBlock);
  os.factor = factor;
  // Set by hand after Init; at factor 4 it makes the chain delay a whole number of samples, as the
  // latency test shows.
  os.stageA.oddPhase = factor == 4 ? 1 : 0;
  return os;
}

// Up, then straight back down, as the engine does around a flavour that passes its input.
std::vector<double> RoundTrip(fe::Oversampler& os, const std::vector<double>& in, int block = 64) {
  std::vector<double> out(in.size());
  for (std::size_t start = 0; start < in.size(); start += block) {
    // The last block may be short: 1000 samples in blocks of 7 end with one of 6.
    const int n = static_cast<int>(std::min<std::size_t>(block, in.size() - start));
    const double* up = os.Up(in.data() + start, n);
    // Up returns its own buffer, so Down gets a separate copy of the n * factor samples.
    const std::vector<double> upCopy(up, up + n * os.factor);
    os.Down(upCopy.data(), n, out.data() + start);
  }
  return out;
}

std::vector<double> Impulse(std::size_t length) {
  std::vector<double> x(length, 0.0);
  x[0] = 1.0;
  return x;
}

std::size_t PeakIndex(const std::vector<double>& x) {
  return static_cast<std::size_t>(
      std::max_element(x.begin(), x.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }) - x.begin());
}

TEST(HalfBand, DesignIsASymmetricUnitSumHalfBand) {
  fe::HalfBand stage;
  stage.Init();
  EXPECT_NEAR(std::accumulate(std::begin(stage.taps), std::end(stage.taps), 0.0), 1.0, 1e-15);
  EXPECT_NEAR(stage.taps[31], 0.4999999672, 1e-10);
  for (int i = 0; i < 63; ++i) {
    EXPECT_NEAR(stage.taps[i], stage.taps[62 - i], 1e-17) << i;
    // Odd i lies an even distance from the centre tap 31, where a half-band filter is zero, so
    // only the even taps and the centre carry weight.
    if (i % 2 == 1 && i != 31) {
      EXPECT_LT(std::fabs(stage.taps[i]), 1e-16) << i;
    }
  }
}

TEST(HalfBand, ConstantInputSettlesToUnityOnBothPhases) {
  fe::HalfBand stage;
  stage.Init();
  const std::vector<double> ones(100, 1.0);
  std::vector<double> up(200);
  stage.Up(ones.data(), 100, up.data());
  // Upsampling doubles the gain to make up for the inserted zeros: one phase sees the even taps, 2
  // * (1 - 0.4999999672) = 1.0000000656, the other the centre tap alone, 2 * 0.4999999672 =
  // 0.9999999344.
  EXPECT_NEAR(up[198], 1.0000000655, 1e-9);
  EXPECT_NEAR(up[199], 0.9999999345, 1e-9);

  std::vector<double> down(50);
  stage.Down(ones.data(), 100, down.data());
  EXPECT_NEAR(down[49], 1.0, 1e-12);
}

TEST(HalfBand, DownIgnoresAnOddLastSampleAndNeedsAPair) {
  fe::HalfBand stage;
  stage.Init();
  const double in[5] = {1.0, 2.0, 3.0, 4.0, 5.0};
  double out[3] = {-7.0, -7.0, -7.0};
  // Five samples make two pairs and so two outputs; -7 marks the slots that must stay unwritten.
  stage.Down(in, 5, out);
  EXPECT_NE(out[0], -7.0);
  EXPECT_NE(out[1], -7.0);
  EXPECT_EQ(out[2], -7.0);
  stage.Down(in, 1, out + 2);
  EXPECT_EQ(out[2], -7.0);
  EXPECT_EQ(stage.downPos, 4) << "the odd sample was not pushed";
}

// The chain delay is the reported latency: the dry path is delayed by exactly this much.
TEST(Oversampler, ImpulsePeaksAtTheLatency) {
  // A symmetric 63-tap filter delays by 31 samples at its own rate. Up and down at factor 2 give
  // 62 / 2 = 31. Factor 4 adds 62 samples at the fourfold rate, or 31 at the double one: 62 + 31 =
  // 93 = 2 * 46 + 1, which the odd phase turns into a whole 46.
  const struct {
    int factor;
    std::size_t latency;
  } cases[] = {{2, 31}, {4, 46}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    fe::Oversampler os = MakeOversampler(c.factor);
    const std::vector<double> out = RoundTrip(os, Impulse(256));
    EXPECT_EQ(PeakIndex(out), c.latency);
    EXPECT_NEAR(out[c.latency], 0.96805, 1e-4);
  }
}

TEST(Oversampler, WithoutOddPhaseTheX4PeakSplitsOverTwoSamples) {
  fe::Oversampler os = MakeOversampler(4);
  os.stageA.oddPhase = 0;
  const std::vector<double> out = RoundTrip(os, Impulse(256));
  // The delay is now 46.5 samples, and a sinc read half a sample off its centre gives 2 / pi,
  // about 0.637, on either side.
  EXPECT_NEAR(out[46], 0.634, 1e-3);
  EXPECT_NEAR(out[47], 0.634, 1e-3);
}

TEST(Oversampler, UpWithNothingToDoReturnsTheBufferUntouched) {
  fe::Oversampler os = MakeOversampler(2);
  os.buf[0] = 42.0;
  const double x = 1.0;
  EXPECT_EQ(os.Up(&x, 0), os.buf.data());
  EXPECT_EQ(os.Up(&x, -3), os.buf.data());
  EXPECT_EQ(os.buf[0], 42.0);
}

TEST(Oversampler, DcPassesWithUnityGain) {
  for (int factor : {2, 4}) {
    fe::Oversampler os = MakeOversampler(factor);
    const std::vector<double> out = RoundTrip(os, std::vector<double>(400, 0.5));
    EXPECT_NEAR(out.back(), 0.5, 1e-9) << factor;
  }
}

// Audio up to 20 kHz at 48 kHz comes back unchanged; what would alias or image is removed.
TEST(Oversampler, PassbandIsFlatAndImagesAreRejected) {
  constexpr double kFs = 48000.0;
  for (int factor : {2, 4}) {
    SCOPED_TRACE(factor);
    for (double f : {100.0, 5000.0, 15000.0, 19000.0}) {
      fe::Oversampler os = MakeOversampler(factor);
      const std::vector<double> out = RoundTrip(os, test_support::Sine(f, kFs, 9600));
      // The first 4800 outputs hold the filters' start-up; the remaining 0.1 s contains a whole
      // number of cycles of each frequency.
      EXPECT_NEAR(test_support::ToDb(test_support::AmplitudeAt(std::span(out).subspan(4800), f, kFs)), 0.0, 0.05) << f;
    }
  }
  fe::Oversampler os = MakeOversampler(2);
  const std::vector<double> tone = test_support::Sine(5000.0, kFs, 4800);
  // Doubling the rate mirrors 5 kHz around 24 kHz to 48 - 5 = 43 kHz; the 3e-4 limit is about -70
  // dB. Only 480 samples of the tone are used, which keeps this single call within kMaxBlock.
  const double* up = os.Up(tone.data(), 480);
  const std::vector<double> upTone(up, up + 960);
  EXPECT_LT(test_support::AmplitudeAt(upTone, 43000.0, 2 * kFs), 3e-4) << "image of 5 kHz";
  EXPECT_NEAR(test_support::AmplitudeAt(upTone, 5000.0, 2 * kFs), 1.0, 1e-2);

  // A 43 kHz tone at the doubled rate would fold onto 5 kHz.
  fe::HalfBand stage;
  stage.Init();
  const std::vector<double> high = test_support::Sine(43000.0, 2 * kFs, 9600);
  std::vector<double> down(4800);
  stage.Down(high.data(), 9600, down.data());
  EXPECT_LT(test_support::AmplitudeAt(std::span(down).subspan(100), 5000.0, kFs), 3e-4);
}

TEST(Oversampler, BlockSplitsDoNotChangeTheSignal) {
  const std::vector<double> in = test_support::Sine(3000.0, 48000.0, 1000, 0.7);
  for (int factor : {2, 4}) {
    fe::Oversampler whole = MakeOversampler(factor);
    fe::Oversampler pieces = MakeOversampler(factor);
    const std::vector<double> a = RoundTrip(whole, in, 500);
    const std::vector<double> b = RoundTrip(pieces, in, 7);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(a[i], b[i]) << factor << " at " << i;
  }
}

TEST(Oversampler, ClearForgetsTheHistoryAndInitKeepsOddPhase) {
  fe::Oversampler os = MakeOversampler(4);
  RoundTrip(os, test_support::Sine(1000.0, 48000.0, 300));
  os.Clear();
  // Compared exactly with a fresh object: anything left in a ring would add to the impulse
  // response.
  const std::vector<double> afterClear = RoundTrip(os, Impulse(128));
  fe::Oversampler fresh = MakeOversampler(4);
  EXPECT_EQ(afterClear, RoundTrip(fresh, Impulse(128)));
  os.stageA.Init();
  EXPECT_EQ(os.stageA.oddPhase, 1);
}

// Compares bytes, since == would accept -0.0 for 0.0 and reject a NaN against itself.
template <class T, std::size_t N>
bool SameBits(const T (&a)[N], const T (&b)[N]) {
  return std::memcmp(a, b, sizeof a) == 0;
}

bool SameBits(const double* a, const double* b, int n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

bool SameState(const fe::HalfBand& a, const fe::HalfBand& b) {
  return SameBits(a.upHist, b.upHist) && SameBits(a.downHist, b.downHist) && a.upPos == b.upPos &&
         a.downPos == b.downPos;
}

// Both channels stepped side by side give each channel's own outputs bit for bit and leave
// the same ring state, also when the channels' rings stand at different places (a right
// channel that rejoined after mono) and for blocks shorter and longer than a ring.
TEST(PairedOversampler, EachLaneMatchesItsOwnChannelBitForBit) {
  for (int factor : {2, 4}) {
    SCOPED_TRACE(factor);
    fe::Oversampler refLeft = MakeOversampler(factor), refRight = MakeOversampler(factor);
    fe::Oversampler left = MakeOversampler(factor), right = MakeOversampler(factor);
    fe::PairedOversampler paired;
    paired.Init(kMaxBlock);
    const std::vector<double> inLeft = test_support::Sine(3000.0, 48000.0, 1200, 0.7);
    const std::vector<double> inRight = test_support::Sine(17000.0, 48000.0, 1200, -0.4);
    // Both right channels get the same warm-up while the left ones stay at rest, so the lanes
    // enter the pair with different histories but each matches its reference.
    RoundTrip(refRight, inRight, 17);
    RoundTrip(right, inRight, 17);

    std::size_t start = 0;
    // The sizes add up to 911, within the 1200 samples of input.
    for (int n : {1, 7, 62, 63, 64, 200, 2, kMaxBlock}) {
      SCOPED_TRACE(n);
      refLeft.Up(inLeft.data() + start, n);
      refRight.Up(inRight.data() + start, n);
      paired.Up(left, right, inLeft.data() + start, inRight.data() + start, n);
      ASSERT_TRUE(SameBits(left.buf.data(), refLeft.buf.data(), n * factor));
      ASSERT_TRUE(SameBits(right.buf.data(), refRight.buf.data(), n * factor));

      // What a flavour hands back: a different signal per channel, with signed zeros.
      std::vector<double> wetLeft(left.buf.begin(), left.buf.begin() + n * factor);
      std::vector<double> wetRight(right.buf.begin(), right.buf.begin() + n * factor);
      for (double& x : wetLeft) x = x > 0.5 ? -0.0 : std::sin(3.0 * x);
      for (double& x : wetRight) x = x * x;
      std::vector<double> refOutLeft(n), refOutRight(n), outLeft(n), outRight(n);
      refLeft.Down(wetLeft.data(), n, refOutLeft.data());
      refRight.Down(wetRight.data(), n, refOutRight.data());
      paired.Down(left, right, wetLeft.data(), wetRight.data(), n, outLeft.data(), outRight.data());
      ASSERT_TRUE(SameBits(outLeft.data(), refOutLeft.data(), n));
      ASSERT_TRUE(SameBits(outRight.data(), refOutRight.data(), n));

      // The state is compared after each block, because a ring error may show in the output only
      // later.
      ASSERT_TRUE(SameState(left.stageA, refLeft.stageA) && SameState(left.stageB, refLeft.stageB));
      ASSERT_TRUE(SameState(right.stageA, refRight.stageA) && SameState(right.stageB, refRight.stageB));
      start += static_cast<std::size_t>(n);
    }
  }
}

TEST(Oversampler, ProcessingAllocatesNothing) {
  fe::Oversampler os = MakeOversampler(4);
  fe::Oversampler right = MakeOversampler(4);
  fe::PairedOversampler paired;
  paired.Init(kMaxBlock);
  const std::vector<double> in(kMaxBlock, 0.25);
  std::vector<double> out(kMaxBlock), outRight(kMaxBlock);
  // Created after the vectors and the Init calls, since those allocate.
  test_support::AllocationTrap trap;
  const double* up = os.Up(in.data(), kMaxBlock);
  // up goes in directly, as a copy like the one in RoundTrip would allocate.
  os.Down(up, kMaxBlock, out.data());
  paired.Up(os, right, in.data(), in.data(), kMaxBlock);
  paired.Down(os, right, os.buf.data(), right.buf.data(), kMaxBlock, out.data(), outRight.data());
  EXPECT_EQ(trap.Count(), 0u);
}

}  // namespace
