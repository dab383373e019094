#pragma once
#include <chrono>
#include <cstdint>

namespace iplug {

// Decides when a running audio device is lost. The device's own word (its back end reported an
// error, or its stream stopped without being asked to) decides at once. The count of delivered
// buffers is only a safety net for a device that goes quiet without a word, and it judges only a
// stream that has delivered steadily: some back ends pause on their own (a PulseAudio duplex
// stream delivers one buffer, then nothing for about 1.5 s), and a pause that ends by itself must
// cost nothing.
//
// Main thread only. It reads no clock and no device: the host feeds it the time and the count of
// buffers the audio callback has delivered so far.
class AudioLossWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // Longer than any buffer period (8192 frames at 44.1 kHz take 186 ms) and than the host's
  // checks apart: a longer wait between two buffers breaks a steady run.
  static constexpr auto kLongestGap = std::chrono::milliseconds(600);
  // How long buffers must keep coming before silence counts for anything.
  static constexpr auto kSteadyAfter = std::chrono::seconds(2);
  // How long a stream that ran steadily may pause before it counts as lost.
  static constexpr auto kSilenceLimit = std::chrono::seconds(5);

  // A stream has just started; `buffersDelivered` is the count so far.
  void Start(Clock::time_point now, std::uint64_t buffersDelivered);
  // True once the device is lost. `deviceSaysLost`: its back end reported a failure or stopped.
  bool IsLost(Clock::time_point now, std::uint64_t buffersDelivered, bool deviceSaysLost);

 private:
  std::uint64_t mBuffersSeen = 0;
  bool mHeardAny = false;
  bool mSteady = false;
  Clock::time_point mLastHeard;  // the check at which the count last moved
  Clock::time_point mRunStart;   // the first check of the current run without a long gap
};

}  // namespace iplug
