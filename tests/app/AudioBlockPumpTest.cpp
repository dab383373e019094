/*
 * Feeds device buffers to the audio pump and checks how it cuts them into blocks, passes on MIDI
 * and fades out; the queue type is tested on its own at the end. The client's added 1 tells
 * processed samples from silence and from untouched memory. Each case takes a fresh Fixture,
 * because queue, fade and call list carry over between Process calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/AudioBlockPump.h"

namespace {
using iplug::AudioBlockPump;
using iplug::RawMidi;

// Records every call and writes input + 1 so that the routing of each sample is visible.
struct RecordingClient : iplug::AudioBlockClient {
  std::vector<std::string> calls;
  void ProcessMidi(const RawMidi& m) override { calls.push_back("midi" + std::to_string(m.data1)); }
  void ProcessAudio(double** in, double** out, int frames) override {
    calls.push_back("block" + std::to_string(frames));
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) out[c][i] = in[c][i] + 1.0;
  }
};

// The client and queue are declared before the pump because it receives both on construction, and
// members are built in declaration order.
struct Fixture {
  RecordingClient client;
  AudioBlockPump::MidiQueue midi;
  AudioBlockPump pump{client, midi};
};

TEST(AudioBlockPump, SplitsDeviceBuffersIntoBlocksOfAtMost64) {
  const struct {
    int frames;
    std::vector<std::string> blocks;
  } cases[] = {
      {64, {"block64"}},
      {256, {"block64", "block64", "block64", "block64"}},
      {100, {"block64", "block36"}},
  };
  for (const auto& c : cases) {
    Fixture f;
    // The -9.0 marks samples never written. For 100 frames the blocks are 64 and 36, and 0.5 + 1
    // must stand everywhere, across the seam too.
    std::vector<double> in(2 * c.frames, 0.5), out(2 * c.frames, -9.0);
    f.pump.Process(in.data(), 2, out.data(), 2, c.frames);
    EXPECT_EQ(f.client.calls, c.blocks) << c.frames;
    for (double v : out) ASSERT_EQ(v, 1.5);
  }
}

TEST(AudioBlockPump, DeliversQueuedMidiBeforeTheNextBlock) {
  Fixture f;
  std::vector<double> in(2 * 128), out(2 * 128);
  f.midi.Push({0x90, 60, 100});
  f.midi.Push({0x80, 60, 0});
  f.pump.Process(in.data(), 2, out.data(), 2, 128);
  // Both events precede the first block; none waits for the second.
  EXPECT_EQ(f.client.calls, (std::vector<std::string>{"midi60", "midi60", "block64", "block64"}));
}

TEST(AudioBlockPump, OutputOnlyStreamFeedsSilenceToTheInputs) {
  Fixture f;
  std::vector<double> out(2 * 100, -9.0);
  f.pump.Process(nullptr, 0, out.data(), 2, 100);
  for (double v : out) ASSERT_EQ(v, 1.0);
}

TEST(AudioBlockPump, FadeReachesSilenceWithinOneBufferAndStaysSilent) {
  Fixture f;
  const int frames = 256;
  std::vector<double> in(2 * frames, 0.0), out(2 * frames);
  f.pump.RequestFadeOut();
  EXPECT_FALSE(f.pump.FadedOut());
  f.pump.Process(in.data(), 2, out.data(), 2, frames);
  EXPECT_TRUE(f.pump.FadedOut());
  for (int c = 0; c < 2; ++c) {
    // The gain drops from the first frame on: 1 - 1/256 is 0.99609375, and the last frame reaches
    // exactly 0.
    EXPECT_NEAR(out[c * frames], 1.0 - 1.0 / frames, 1e-12);
    EXPECT_EQ(out[c * frames + frames - 1], 0.0);
    for (int i = 1; i < frames; ++i) ASSERT_LE(out[c * frames + i], out[c * frames + i - 1]);
  }
  f.client.calls.clear();
  f.pump.Process(in.data(), 2, out.data(), 2, frames);
  // Once faded out, the pump writes zeros without calling the client.
  EXPECT_TRUE(f.client.calls.empty());
  for (double v : out) ASSERT_EQ(v, 0.0);
}

TEST(SpscQueue, KeepsOrderAndDropsWhenFull) {
  iplug::SpscQueue<int, 4> q;
  // All four slots are usable: 0 to 3 go in, while 4 and 5 are refused and leave the queued values
  // untouched.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(q.Push(i), i < 4);
  int v = -1;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(q.Pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(q.Pop(v));
}

}  // namespace
