#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AudioDevice.h"
#include "platform/app/PulseConnection.h"

struct pa_stream;
struct pa_mainloop_api;
struct pa_defer_event;

namespace iplug {

// A PulseAudio server (PipeWire's too) through libpulse: one playback stream and, when the
// plug-in has inputs, one record stream, both at the latency of the requested buffer (playback
// about two buffers in all, record handing over one at a time). What the server sent in one
// wake-up of the loop is taken together: playback is filled once, from the input received so far.
// The loop wakes for each message: one that woke on a schedule of its own (once a buffer) would
// leave a request waiting up to a buffer, and a sink at 44.1 kHz then runs dry. Server under- and
// overruns count as xruns.
//
// Threads: Open, Start, Abort, Close and the queries run on the main thread (Close also on the
// host's closing worker). The stream callbacks run on the connection's loop thread, the audio
// thread: they convert, call the plug-in and write into buffers sized at Open, and never wait.
class PulseAudioDevice final : public AudioDevice {
 public:
  PulseAudioDevice() = default;
  ~PulseAudioDevice() override;

  bool Open(const AudioRequest& request, AudioCallback callback, std::string& error) override;
  bool Start(std::string& error) override;
  void Abort() override;
  void Close() override;
  bool IsRunning() const override;
  bool Failed() const override;
  std::string WhyLost() const override;
  void Abandon() override;
  AudioStreamInfo Info() const override { return mInfo; }
  std::string Name() const override { return "PulseAudio \"" + mDeviceName + "\""; }

  // A heading line, then one line per sink and source: its server name, its description and
  // channels; or on the heading why there is none. For --list-devices.
  static std::string ListDevices();

 private:
  bool OpenStreams(const DeviceList& list, const DeviceChoice& choice, std::string& error);
  pa_stream* NewStream(const char* role, int channels, std::string& error);
  static void ReleaseStream(pa_stream*& stream);
  void PlayOutputOnly(const DeviceEntry& input);
  void SetCorked(bool corked);

  // Audio thread.
  void PumpSoon();
  void Pump();
  void ReadInput();
  void QueueInput(const float* samples, std::size_t frames);
  void TakeInput(std::size_t frames);
  void TrimInput();
  static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnReadable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnXrun(pa_stream* stream, void* self);
  static void OnPlaybackAttributes(pa_stream* stream, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnUncorked(pa_stream* stream, int success, void* self);
  static void OnPumpDue(pa_mainloop_api* api, pa_defer_event* event, void* self);

  std::unique_ptr<PulseConnection> mConnection;
  pa_stream* mPlayback = nullptr;
  pa_stream* mRecord = nullptr;
  pa_defer_event* mPumpDue = nullptr;  // enabled by the stream callbacks
  AudioCallback mCallback;
  AudioStreamInfo mInfo;
  std::string mDeviceName;  // the output's description

  // Owned by the audio thread once a stream runs; sized at Open.
  std::vector<float> mInputQueue;                               // interleaved frames, a ring
  std::size_t mQueueCapacity = 0, mQueueRead = 0, mQueued = 0;  // in frames
  std::vector<double> mIn, mOut;                                // non-interleaved, one buffer
  std::vector<float> mOutFrames;                                // interleaved, one buffer
  std::size_t mBufferBytes = 0;                                 // one output buffer
  std::size_t mWriteUnitBytes = 0;                              // what playback writes at a time
  bool mPriming = true;                                         // input is not taken until enough of it waits
  // What the streams hold for us, as their last callbacks said, less what was taken since: asking
  // the library costs a system call (its check that the process did not fork).
  std::size_t mWritableBytes = 0, mReadableBytes = 0;

  std::atomic<bool> mRunning{false};
  std::atomic<bool> mStreamLost{false};
  std::atomic<bool> mAbandoned{false};
  std::atomic<bool> mInCallback{false};
  std::atomic<int> mXruns{0};
};

}  // namespace iplug
