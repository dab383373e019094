#pragma once
#include <atomic>
#include <thread>
#include <vector>

#include "platform/app/AudioDevice.h"

namespace iplug {

// A device without hardware: a thread that calls the callback once per buffer period on an
// absolute schedule, with silent input. Headless runs use it, and it is the fallback when no
// real device opens, so the app always starts.
class NullAudioDevice final : public AudioDevice {
 public:
  ~NullAudioDevice() override;
  bool Open(const AudioRequest& request, AudioCallback callback, std::string& error) override;
  bool Start(std::string& error) override;
  void Abort() override;
  void Close() override;
  bool IsRunning() const override { return mRunning.load(); }
  AudioStreamInfo Info() const override { return mInfo; }
  std::string Name() const override { return "the silent null device"; }

 private:
  void Run();

  AudioCallback mCallback;
  AudioStreamInfo mInfo;
  std::vector<double> mInput, mOutput;
  std::thread mThread;
  std::atomic<bool> mRunning{false};
};

}  // namespace iplug
