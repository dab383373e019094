#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/app/AudioLossWatch.h"
#include "platform/app/IPlugAPPHost.h"

namespace {
using namespace std::chrono_literals;
using iplug::AudioLossWatch;
using Ms = std::chrono::milliseconds;

// A back end as the host sees it: a buffer every 5 ms (256 frames at 48 kHz) but in its pauses,
// none from `quietFrom` on, and from `failsAt` on its own word that it is lost.
struct FakeBackEnd {
  struct Pause {
    Ms from, to;
  };
  std::vector<Pause> pauses = {};
  std::optional<Ms> quietFrom = std::nullopt;
  std::optional<Ms> failsAt = std::nullopt;

  bool Delivers(Ms t) const {
    if (quietFrom && t >= *quietFrom) return false;
    for (const Pause& p : pauses)
      if (t >= p.from && t < p.to) return false;
    return true;
  }
};

constexpr Ms kBufferPeriod{5};
constexpr Ms kRunLength = 20s;

// Plays the back end on a fake clock, the watch asked as often as the host asks it; the time of
// the first loss verdict, if any.
std::optional<Ms> FirstLoss(const FakeBackEnd& backEnd) {
  const AudioLossWatch::Clock::time_point start{};
  AudioLossWatch watch;
  watch.Start(start, 0);
  std::uint64_t buffers = 0;
  for (Ms t{0}; t < kRunLength; t += kBufferPeriod) {
    if (backEnd.Delivers(t)) ++buffers;
    if ((t + kBufferPeriod) % iplug::IPlugAPPHost::kAudioWatchPeriod != Ms{0}) continue;
    const bool saysLost = backEnd.failsAt && t >= *backEnd.failsAt;
    if (watch.IsLost(start + t + kBufferPeriod, buffers, saysLost)) return t + kBufferPeriod;
  }
  return std::nullopt;
}

TEST(AudioLossWatch, APauseThatEndsByItselfIsNoLoss) {
  const struct {
    const char* what;
    FakeBackEnd backEnd;
  } cases[] = {
      {"pauses 3 s after its first buffer", {.pauses = {{kBufferPeriod, 3s}}}},
      {"delivers one buffer, then nothing for 1.5 s (PulseAudio duplex)", {.pauses = {{kBufferPeriod, 1500ms}}}},
      {"pauses 4 s after running steadily", {.pauses = {{10s, 14s}}}},
      {"stalls again and again without ever running steadily",
       {.pauses = {{1s, 4s}, {5s, 9s}, {10s, 14s}, {15s, 20s}}}},
      {"delivers one buffer and then nothing, without a word", {.quietFrom = kBufferPeriod}},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstLoss(c.backEnd), std::nullopt) << c.what;
}

TEST(AudioLossWatch, ALostDeviceIsFound) {
  const struct {
    const char* what;
    FakeBackEnd backEnd;
    Ms lostAfter, lostBy;
  } cases[] = {
      // On the back end's own word: within a second.
      {"fails while running steadily", {.quietFrom = 10s, .failsAt = 10s}, 10s, 11s},
      {"fails during its start-up pause", {.pauses = {{kBufferPeriod, 3s}}, .failsAt = 1s}, 1s, 2s},
      {"fails before its first buffer", {.quietFrom = Ms{0}, .failsAt = Ms{0}}, Ms{0}, 1s},
      // Without a word, once it ran steadily: after the silence limit, not before.
      {"goes quiet while running steadily",
       {.quietFrom = 10s},
       10s + AudioLossWatch::kSilenceLimit,
       11s + AudioLossWatch::kSilenceLimit},
  };
  for (const auto& c : cases) {
    const std::optional<Ms> lost = FirstLoss(c.backEnd);
    ASSERT_TRUE(lost) << c.what;
    EXPECT_GE(*lost, c.lostAfter) << c.what;
    EXPECT_LE(*lost, c.lostBy) << c.what;
  }
}

}  // namespace
