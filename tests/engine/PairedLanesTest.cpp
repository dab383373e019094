#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/FlavorDispatch.h"
#include "FilterEngine/flavors/K35Section.h"
#include "FilterEngine/pairing/PairedVoice.h"

// A flavour's pair voice must compute, lane by lane, exactly what each channel computes on its
// own, whatever state each channel was in when the pair took over: the engine pairs a channel
// that has long been resonant with one that just rejoined from rest.
namespace {

constexpr double kRate = 96000.0;
constexpr int kInterval = 8;

template <class V>
bool SameBits(V a, V b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The controls the engine hands a channel at a coefficient update.
struct Controls {
  double cutoff, peak, type, bite;
};

// How a channel got where it is when the pair takes over: prepared on its controls, pinged,
// then run alone on them for a number of samples.
struct ChannelHistory {
  Controls controls;
  double ping;
  int samples;
};

// Both channels share the controls while paired, as in the engine. The run opens on an open
// loop (PEAK 0 at the low end of TYPE: every feedback exactly zero), moves to the other end of
// TYPE, then turns the resonance up.
struct ControlPoint {
  int from;
  Controls controls;
};
constexpr ControlPoint kSchedule[] = {
    {0, {300.0, 0.0, 0.0, 0.2}},
    {1024, {1200.0, 0.0, 1.0, 0.2}},
    {2048, {5000.0, 0.6, 1.0, 0.6}},
    {3072, {150.0, 0.95, 0.55, 1.0}},
};
constexpr int kPairedSamples = 4096;
constexpr int kBlock = 256;      // the instances hold the state between blocks, as in the engine
constexpr int kPingBlock = 9;    // both channels are pinged before this block
constexpr int kFirstUpdate = 5;  // the pair first runs on the ramps each channel brought along

const Controls& ControlsAt(int n) {
  const ControlPoint* current = &kSchedule[0];
  for (const ControlPoint& point : kSchedule) {
    if (point.from <= n) current = &point;
  }
  return current->controls;
}

constexpr ChannelHistory kOpen{kSchedule[0].controls, 0.0, 613};
constexpr ChannelHistory kResonant{{2500.0, 0.8, 0.4, 0.9}, 0.7, 1000};
// A right channel that rejoins: reset on the current controls, not run yet.
constexpr ChannelHistory kRejoined{kSchedule[0].controls, 0.0, 0};

struct LaneCase {
  const char* name;
  ChannelHistory left, right;
};
constexpr LaneCase kLaneCases[] = {
    {"open left, resonant right", kOpen, kResonant},
    {"resonant left, rejoined right", kResonant, kRejoined},
};

std::vector<double> Noise(int count, double amplitude, std::uint32_t seed) {
  std::minstd_rand rng(seed);
  std::vector<double> out(count);
  for (double& v : out) v = amplitude * (2.0 * static_cast<double>(rng() - rng.min()) / (rng.max() - rng.min()) - 1.0);
  return out;
}

void Steer(fe::Flavor& channel, const Controls& c) {
  channel.cutoff = c.cutoff;
  channel.peak = c.peak;
  channel.type = c.type;
  channel.SetExtra(fe::kChaosBite, c.bite);
}

template <class F>
void Live(F& channel, int index, const ChannelHistory& history) {
  channel.SetChannel(index);
  Steer(channel, history.controls);
  fe::PrepareFlavor(channel, kRate, kInterval);
  if (history.ping > 0.0) channel.Ping(history.ping);
  const std::vector<double> in = Noise(history.samples, 0.9, 7u + index);
  for (int n = 0; n < history.samples; ++n) {
    if (n % kInterval == 0) channel.UpdateCoeffs();
    channel.Process(in[n]);
  }
}

// The pair's coefficient update and sample step, as the engine's signal path drives them.
template <class F>
void Retarget(typename F::PairVoice& pair, F& left, F& right) {
  if constexpr (requires { left.AdvanceControls(); }) {
    left.AdvanceControls();
    right.AdvanceControls();
    pair.Retarget(F::PairCoeffs(left, right), left.coeffInterval);
  } else {
    pair.Retarget(left.Coeffs(), left.coeffInterval);
  }
}

template <class PairV>
fe::LanePair Step(PairV& pair, fe::LanePair x, double type) {
  if constexpr (requires { pair.Step(x, type); }) {
    return pair.Step(x, type);
  } else {
    return pair.Step(x);
  }
}

template <class Tuple, std::size_t... I>
void CollectDiffering(const Tuple& a, const Tuple& b, std::index_sequence<I...>, std::vector<std::size_t>& out) {
  ((SameBits(std::get<I>(a), std::get<I>(b)) ? void() : out.push_back(I)), ...);
}

// Positions in Fields() where the two channels' states differ in any bit.
template <class F>
std::vector<std::size_t> DifferingFields(F& a, F& b) {
  const auto fa = a.Fields();
  std::vector<std::size_t> differing;
  CollectDiffering(fa, b.Fields(), std::make_index_sequence<std::tuple_size_v<decltype(fa)>>{}, differing);
  return differing;
}

struct LaneMismatches {
  int samples = 0;
  std::vector<std::size_t> leftFields, rightFields;
};

// Two channels of flavour F with the given histories, run alone and as a pair from there.
template <class F>
LaneMismatches CompareLanes(const LaneCase& lanes) {
  F aloneLeft, aloneRight, pairedLeft, pairedRight;
  Live(aloneLeft, 0, lanes.left);
  Live(pairedLeft, 0, lanes.left);
  Live(aloneRight, 1, lanes.right);
  Live(pairedRight, 1, lanes.right);
  F* const everyChannel[] = {&aloneLeft, &aloneRight, &pairedLeft, &pairedRight};

  std::vector<double> left = Noise(kPairedSamples, 1.5, 101u), right = Noise(kPairedSamples, 0.4, 202u);
  for (int n = 700; n < 1400; ++n) left[n] = 0.0;  // silence on one lane only

  LaneMismatches result;
  typename F::PairVoice pair;
  for (int start = 0; start < kPairedSamples; start += kBlock) {
    if (start / kBlock == kPingBlock) {
      for (F* channel : everyChannel) channel->Ping(0.8);
    }
    fe::ZipChannels(pair, pairedLeft, pairedRight);
    for (int n = start; n < start + kBlock; ++n) {
      // TYPE reaches every channel each sample, the other controls at coefficient updates.
      for (F* channel : everyChannel) channel->type = ControlsAt(n).type;
      if (n % kInterval == kFirstUpdate) {
        for (F* channel : everyChannel) Steer(*channel, ControlsAt(n));
        aloneLeft.UpdateCoeffs();
        aloneRight.UpdateCoeffs();
        Retarget(pair, pairedLeft, pairedRight);
      }
      const fe::LanePair out = Step(pair, fe::LanePair(left[n], right[n]), pairedLeft.type);
      const double outLeft = aloneLeft.Process(left[n]), outRight = aloneRight.Process(right[n]);
      if (!SameBits(out.Left(), outLeft) || !SameBits(out.Right(), outRight)) ++result.samples;
    }
    fe::UnzipChannels(pair, pairedLeft, pairedRight);
  }
  result.leftFields = DifferingFields(aloneLeft, pairedLeft);
  result.rightFields = DifferingFields(aloneRight, pairedRight);
  return result;
}

class PairedLanes : public testing::TestWithParam<int> {};

TEST_P(PairedLanes, MatchTheirChannelsFromAnyStateAndRamp) {
  for (const LaneCase& lanes : kLaneCases) {
    SCOPED_TRACE(lanes.name);
    const LaneMismatches mismatches =
        fe::WithFlavorClass(GetParam(), [&]<class F>() { return CompareLanes<F>(lanes); });
    EXPECT_EQ(mismatches.samples, 0) << "samples of " << kPairedSamples << " differ";
    EXPECT_TRUE(mismatches.leftFields.empty()) << "left lane's state differs, first at field "
                                               << (mismatches.leftFields.empty() ? 0 : mismatches.leftFields[0]);
    EXPECT_TRUE(mismatches.rightFields.empty()) << "right lane's state differs, first at field "
                                                << (mismatches.rightFields.empty() ? 0 : mismatches.rightFields[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFlavor, PairedLanes, testing::Range(0, static_cast<int>(fe::kNumFlavors)),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(fe::FlavorName(static_cast<fe::FlavorId>(info.param)));
                         });

// SCREAM's voice keeps the high-pass section's next loop solve ahead of the sample; stepped
// over ramps that open and close either loop, it must give exactly what the two sections give
// stepped one after the other.
template <class T>
class ScreamVoiceLanes : public testing::Test {};
using SampleTypes = testing::Types<double, fe::LanePair>;
TYPED_TEST_SUITE(ScreamVoiceLanes, SampleTypes);

TYPED_TEST(ScreamVoiceLanes, StepIsTheHighPassThenTheLowPassSection) {
  using T = TypeParam;
  constexpr fe::ScreamCoeffs kTargets[] = {
      {0.01, 0.0, 0.2, 1.6}, {0.05, 1.2, 0.3, 1.6},  {0.05, 2.2, 0.9, 0.0},
      {0.3, 0.0, 0.02, 0.0}, {0.002, 1.9, 0.1, 2.0},
  };
  constexpr int kSamplesPerTarget = 300;
  fe::ScreamVoice<T> voice;
  fe::K35SectionOf<T> highpass = voice.hp, lowpass = voice.lp;
  const int count = kSamplesPerTarget * static_cast<int>(std::size(kTargets));
  const std::vector<double> left = Noise(count, 2.0, 5u), right = Noise(count, 0.3, 6u);

  int mismatches = 0;
  for (int n = 0; n < count; ++n) {
    if (n % kInterval == 0) {
      const fe::ScreamCoeffs& c = kTargets[n / kSamplesPerTarget];
      voice.Retarget(c, kInterval);
      highpass.g.RampTo(c.hpG, kInterval);
      highpass.k.RampTo(c.hpK, kInterval);
      lowpass.g.RampTo(c.lpG, kInterval);
      lowpass.k.RampTo(c.lpK, kInterval);
    }
    T x;
    if constexpr (std::is_same_v<T, double>) {
      x = left[n];
    } else {
      x = T(left[n], right[n]);
    }
    const T out = voice.Step(x);
    const T expected = lowpass.Process(highpass.Process(x));
    if (!SameBits(out, expected)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
