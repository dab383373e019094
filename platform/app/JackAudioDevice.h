#pragma once
#include <memory>
#include <string>

#include "platform/app/AudioDevice.h"

namespace iplug {

class JackClientSide;

// The app as a client of a JACK server, on libjack itself: an input and an output port per
// channel, and the MIDI input port in the same client, so that a server's loss ends audio and
// MIDI together. The callback runs in the server's cycle on that cycle's input (no period of
// delay), in whatever buffer size the server runs, and the plug-in's latency is declared on the
// ports. Once the server has shut the client down, nothing of it is called again.
//
// Threads: the main thread calls everything here (Open also on the host's reopening thread,
// before anyone else sees the device). libjack's threads reach only the JackClientSide, through
// atomics and what Open wrote before activation.
class JackAudioDevice final : public AudioDevice {
 public:
  JackAudioDevice();
  ~JackAudioDevice() override;

  bool Open(const AudioRequest& request, AudioCallback callback, std::string& error) override;
  bool Start(std::string& error) override;
  void Abort() override;
  void Close() override;
  bool IsRunning() const override;
  bool Failed() const override;
  std::string WhyLost() const override;
  void Abandon() override;
  AudioStreamInfo Info() const override;
  std::string Name() const override { return "JACK \"" + mDeviceName + "\""; }
  bool CarriesMidi() const override { return true; }
  void SetProcessingLatency(int frames) override;

 private:
  std::unique_ptr<JackClientSide> mClient;
  std::string mDeviceName;  // the client the outputs go to, e.g. "system"
};

}  // namespace iplug
