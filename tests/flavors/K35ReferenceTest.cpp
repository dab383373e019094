#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/flavors/K35Section.h"

namespace {

// The K35 section written step by step, one named quantity per line, with no folding of the
// algebra: the optimised section rearranges every one of these steps and must still agree.
struct PlainK35Section {
  double s1 = 0.0;
  double s2 = 0.0;
  double s3 = 0.0;
  double fbRatio = 1.0;
  double g = 0.0;
  double gInc = 0.0;
  double k = 0.0;
  double kInc = 0.0;
  bool highpass = false;

  // Below this the feedback shaper's ratio is taken as 1: the quotient would mean nothing.
  static constexpr double kRatioFloor = 1e-9;

  // Harder on the positive side, so the loop limits asymmetrically.
  static double FeedbackShaper(double e) { return e >= 0.0 ? fe::PadeTanh(2.6 * e) : fe::PadeTanh(2.0 * e); }

  static double SummingStage(double input, double feedbackAmount, double shapedFeedback) {
    return 2.5 * fe::PadeTanh(0.4 * (input + 0.5 * feedbackAmount * shapedFeedback));
  }

  // Trapezoidal one-pole: returns the low-pass output and advances the state.
  static double OnePoleLowPass(double u, double G, double& state) {
    const double v = (u - state) * G;
    const double y = state + v;
    state = y + v;
    return y;
  }

  void HoldFeedbackRatio(double feedbackSource) {
    fbRatio = std::fabs(feedbackSource) > kRatioFloor ? 0.5 * FeedbackShaper(feedbackSource) / feedbackSource : 1.0;
  }

  double Process(double x) {
    g += gInc;
    const double G = g / (1.0 + g);
    const double o = 1.0 - G;
    k += kInc;
    const double hk = fbRatio * k;

    const double lp1 = OnePoleLowPass(x, G, s1);
    const double hp1 = x - lp1;
    return highpass ? HighPassRest(hp1, G, o, hk) : LowPassRest(lp1, G, o, hk);
  }

  double HighPassRest(double hp1, double G, double o, double hk) {
    const double loopEstimate = G * (o * hp1 + hk * o * o * s3 - o * s2) / (1.0 - hk * o * G) + o * s3;
    const double shapedFeedback = FeedbackShaper(loopEstimate);
    const double a = SummingStage(hp1, k, shapedFeedback);
    const double y2 = OnePoleLowPass(a, G, s2);
    const double hp2 = a - y2;
    const double y3 = OnePoleLowPass(hp2, G, s3);
    HoldFeedbackRatio(y3);
    return hp2;
  }

  double LowPassRest(double lp1, double G, double o, double hk) {
    const double loopEstimate = o * (G * lp1 + o * s2 - hk * G * o * s3) / (1.0 - hk * G * o) - o * s3;
    const double shapedFeedback = FeedbackShaper(loopEstimate);
    const double a = SummingStage(lp1, k, shapedFeedback);
    const double y2 = OnePoleLowPass(a, G, s2);
    const double y3 = OnePoleLowPass(y2, G, s3);
    const double hp3 = y2 - y3;
    HoldFeedbackRatio(hp3);
    return y2;
  }
};

// SCREAM's feedback amounts at full PEAK: the high-pass section takes 10 % more.
constexpr double kHighPassFullFeedback = 2.05 * 1.1;
constexpr double kLowPassFullFeedback = 2.05;

constexpr int kCoeffInterval = 8;
constexpr int kTotalSamples = 4096;
constexpr int kInputSamples = kTotalSamples / 2;
constexpr int kBlock = 256;
constexpr double kSweepRateHz = 3.0;
constexpr double kSineHz = 220.0;
constexpr double kTolerance = 1e-9;

enum class Signal { Noise, Sine };
// Swept: the cutoffs swing an octave either way and the feedback down to 75 %. The last two
// stop the input halfway, and the tail must show the situation the case names.
enum class Run { Steady, Swept, StopsAndRingsOn, StopsAndDiesAway };

// Running rates: the device rate times the oversampling factor.
constexpr double k44By2 = 44100.0 * 2;
constexpr double k48By2 = 48000.0 * 2;
constexpr double k48By4 = 48000.0 * 4;

struct SectionSetting {
  double cutoffHz;
  double feedback;
};

struct K35Case {
  const char* name;
  SectionSetting highpass;
  SectionSetting lowpass;
  double fs;
  double drive;
  Signal signal;
  Run run;
};

// clang-format off
const K35Case kCases[] = {
    {"LowPassAloneSwept", {20.0, 0.0}, {1200.0, 2.05 * 0.35 * 0.35}, k48By2, 1.0, Signal::Noise, Run::Swept},
    {"HighPassAloneDrivenHard", {3000.0, kHighPassFullFeedback * 0.36}, {20000.0, 0.0}, k48By4, 4.0, Signal::Noise,
     Run::Steady},
    {"BandPassFullFeedbackSwept", {1000.0, kHighPassFullFeedback}, {1000.0, kLowPassFullFeedback}, k44By2, 0.5,
     Signal::Sine, Run::Swept},
    {"SelfOscillationRingsOn", {700.0, kHighPassFullFeedback}, {700.0, kLowPassFullFeedback}, k48By2, 0.2,
     Signal::Noise, Run::StopsAndRingsOn},
    {"SilentAfterSignal", {150.0, kHighPassFullFeedback * 0.04}, {3000.0, 2.05 * 0.09}, k48By2, 1.0, Signal::Sine,
     Run::StopsAndDiesAway},
    {"LowPassAtTheTopOfTheBand", {20.0, 0.0}, {0.45 * k44By2, 2.05 * 0.81}, k44By2, 2.0, Signal::Noise, Run::Swept},
    {"BothAtTwentyHertzFullFeedback", {20.0, kHighPassFullFeedback}, {20.0, kLowPassFullFeedback}, k48By4, 1.0,
     Signal::Noise, Run::Steady},
};
// clang-format on

bool InputStops(Run run) { return run == Run::StopsAndRingsOn || run == Run::StopsAndDiesAway; }

void PrintTo(const K35Case& c, std::ostream* os) { *os << c.name; }

std::vector<double> MakeInput(const K35Case& c) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> input(kTotalSamples, 0.0);
  for (int n = 0; n < kInputSamples || (!InputStops(c.run) && n < kTotalSamples); ++n) {
    const double sine = std::sin(2.0 * std::numbers::pi * kSineHz * n / c.fs);
    input[n] = c.drive * (c.signal == Signal::Noise ? noise(rng) : sine);
  }
  return input;
}

struct Targets {
  double highG, highK, lowG, lowK;
};

Targets TargetsAt(const K35Case& c, int n) {
  double octaves = 0.0;
  double feedbackScale = 1.0;
  if (c.run == Run::Swept) {
    const double phase = 2.0 * std::numbers::pi * kSweepRateHz * n / c.fs;
    octaves = std::sin(phase);
    feedbackScale = 0.875 + 0.125 * std::cos(phase);
  }
  const double octaveScale = std::exp2(octaves);
  return {fe::Prewarp(c.highpass.cutoffHz * octaveScale, c.fs), c.highpass.feedback * feedbackScale,
          fe::Prewarp(c.lowpass.cutoffHz * octaveScale, c.fs), c.lowpass.feedback * feedbackScale};
}

void SnapPlain(PlainK35Section& s, double g, double k) {
  s.g = g;
  s.k = k;
}

void RampPlain(PlainK35Section& s, double g, double k) {
  s.gInc = (g - s.g) / kCoeffInterval;
  s.kInc = (k - s.k) / kCoeffInterval;
}

// The largest difference within each block relative to the reference's peak in that block, so
// that a quiet tail is held to the same standard as the loud part; a silent block must match
// exactly.
double WorstBlockError(const std::vector<double>& reference, const std::vector<double>& optimised) {
  double worst = 0.0;
  for (int start = 0; start < kTotalSamples; start += kBlock) {
    double peak = 0.0;
    double largestDifference = 0.0;
    for (int n = start; n < start + kBlock; ++n) {
      peak = std::max(peak, std::fabs(reference[n]));
      largestDifference = std::max(largestDifference, std::fabs(optimised[n] - reference[n]));
    }
    const double error = peak > 0.0 ? largestDifference / peak : (largestDifference > 0.0 ? INFINITY : 0.0);
    worst = std::max(worst, error);
  }
  return worst;
}

double PeakOf(const std::vector<double>& v, int from, int to) {
  double peak = 0.0;
  for (int n = from; n < to; ++n) peak = std::max(peak, std::fabs(v[n]));
  return peak;
}

class K35Reference : public testing::TestWithParam<K35Case> {};

// The high-pass section into the low-pass one, as SCREAM runs them, with the coefficients
// retargeted every interval; the optimised pair runs both through its fused step and section
// by section.
TEST_P(K35Reference, OptimisedSectionsFollowThePlainSteps) {
  const K35Case& c = GetParam();
  const std::vector<double> input = MakeInput(c);

  PlainK35Section plainHigh, plainLow;
  fe::K35Section fusedHigh, fusedLow, stepHigh, stepLow;
  plainHigh.highpass = fusedHigh.highpass = stepHigh.highpass = true;

  const Targets start = TargetsAt(c, 0);
  SnapPlain(plainHigh, start.highG, start.highK);
  SnapPlain(plainLow, start.lowG, start.lowK);
  for (fe::K35Section* s : {&fusedHigh, &stepHigh}) {
    s->g.Snap(start.highG);
    s->k.Snap(start.highK);
  }
  for (fe::K35Section* s : {&fusedLow, &stepLow}) {
    s->g.Snap(start.lowG);
    s->k.Snap(start.lowK);
  }
  fe::K35SolveOf<double> highSolve = fusedHigh.UpcomingSolve();

  std::vector<double> reference(kTotalSamples), fused(kTotalSamples), stepped(kTotalSamples);
  for (int n = 0; n < kTotalSamples; ++n) {
    if (n % kCoeffInterval == 0) {
      const Targets t = TargetsAt(c, n + kCoeffInterval);
      RampPlain(plainHigh, t.highG, t.highK);
      RampPlain(plainLow, t.lowG, t.lowK);
      for (fe::K35Section* s : {&fusedHigh, &stepHigh}) {
        s->g.RampTo(t.highG, kCoeffInterval);
        s->k.RampTo(t.highK, kCoeffInterval);
      }
      for (fe::K35Section* s : {&fusedLow, &stepLow}) {
        s->g.RampTo(t.lowG, kCoeffInterval);
        s->k.RampTo(t.lowK, kCoeffInterval);
      }
      highSolve = fusedHigh.UpcomingSolve();
    }
    reference[n] = plainLow.Process(plainHigh.Process(input[n]));
    fused[n] = fe::HighPassIntoLowPass(fusedHigh, fusedLow, highSolve, input[n]);
    stepped[n] = stepLow.Process(stepHigh.Process(input[n]));
  }

  EXPECT_LE(WorstBlockError(reference, fused), kTolerance);
  EXPECT_LE(WorstBlockError(reference, stepped), kTolerance);

  const double lastBlockPeak = PeakOf(reference, kTotalSamples - kBlock, kTotalSamples);
  if (c.run == Run::StopsAndRingsOn) {
    EXPECT_GT(lastBlockPeak, 0.1);
  }
  if (c.run == Run::StopsAndDiesAway) {
    EXPECT_LT(lastBlockPeak, 1e-6 * PeakOf(reference, 0, kInputSamples));
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, K35Reference, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<K35Case>& info) { return std::string(info.param.name); });

}  // namespace
