#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RtMidiIn;

namespace iplug {

// One MIDI input port through RtMidi. Short messages reach the sink on RtMidi's thread;
// system exclusive, time code, clock and active sensing are dropped (the plug-in has no use
// for them). Every RtMidi exception stops here: without a sequencer the app runs without MIDI.
class MidiInput {
 public:
  using Sink = std::function<void(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)>;

  MidiInput();
  ~MidiInput();

  // port: a port name, "virtual" or "off"; api: "alsa" or "jack" (empty: the first that works).
  bool Open(const std::string& port, const std::string& api, Sink sink, std::string& error);
  void Close();
  bool IsOpen() const { return mIn != nullptr; }

  static std::string ListPorts();

 private:
  static void OnMessage(double, std::vector<unsigned char>* message, void* self);

  std::unique_ptr<RtMidiIn> mIn;
  int mApi = 0;  // RtMidi::Api of mIn
  Sink mSink;
};

}  // namespace iplug
