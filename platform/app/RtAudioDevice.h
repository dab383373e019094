#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AudioDevice.h"

class RtAudio;

namespace iplug {

// A real device through RtAudio on ALSA (JACK and PulseAudio have devices of their own). Every
// RtAudio exception stops here and becomes an error text: the library throws from its constructor
// and its queries.
class RtAudioDevice final : public AudioDevice {
 public:
  // apiName: "alsa", or "jack" only to list its ports.
  explicit RtAudioDevice(std::string apiName);
  ~RtAudioDevice() override;

  bool Open(const AudioRequest& request, AudioCallback callback, std::string& error) override;
  bool Start(std::string& error) override;
  void Abort() override;
  void Close() override;
  bool IsRunning() const override;
  bool Failed() const override;
  void Abandon() override;
  AudioStreamInfo Info() const override { return mInfo; }
  std::string Name() const override;

  // Per API but PulseAudio (which has a back end of its own) a heading line, then one line per device with its channel
  // counts, or on the heading why there is none; for --list-devices.
  static std::string ListDevices();

 private:
  static int OnAudio(void* out, void* in, unsigned int frames, double, unsigned int, void* self);

  std::string mApiName;
  std::string mDeviceName;  // the output device's
  std::unique_ptr<RtAudio> mAudio;
  AudioCallback mCallback;
  AudioStreamInfo mInfo;
  std::atomic<int> mXruns{0};
  std::atomic<bool> mAbandoned{false};
  std::atomic<bool> mInCallback{false};
};

}  // namespace iplug
