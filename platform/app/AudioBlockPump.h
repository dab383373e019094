#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/app/SpscQueue.h"

namespace iplug {

struct RawMidi {
  std::uint8_t status = 0, data1 = 0, data2 = 0;
};

// The plug-in as the audio callback sees it.
class AudioBlockClient {
 public:
  virtual ~AudioBlockClient() = default;
  virtual void ProcessMidi(const RawMidi& message) = 0;
  virtual void ProcessAudio(double** inputs, double** outputs, int frames) = 0;
};

// Turns one device buffer into the plug-in's blocks: at most 64 frames each, the MIDI that
// arrived since the last block delivered first, a silent buffer for any input the stream
// lacks, and at shut-down one buffer faded to silence before the stream is stopped.
class AudioBlockPump {
 public:
  static constexpr int kBlock = 64;
  static constexpr int kChannels = 2;
  static constexpr int kMidiPerBlock = 512;
  using MidiQueue = SpscQueue<RawMidi, 1024>;

  AudioBlockPump(AudioBlockClient& client, MidiQueue& midi) : mClient(client), mMidi(midi) {}

  // Audio thread. Channel c of `in`/`out` starts at c * frames (non-interleaved).
  void Process(const double* in, int inputs, double* out, int outputs, int frames);

  // Main thread: asks for the fade and later sees it done.
  void RequestFadeOut() { mFade.store(kFadeRequested); }
  bool FadedOut() const { return mFade.load() == kFaded; }

 private:
  enum { kRunning, kFadeRequested, kFaded };
  void DeliverMidi();
  void FadeOut(double* out, int outputs, int frames);

  AudioBlockClient& mClient;
  MidiQueue& mMidi;
  std::atomic<int> mFade{kRunning};
  std::array<double, kBlock> mSilence{};
  std::array<double, kBlock> mDiscard{};
};

}  // namespace iplug
