#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace iplug {

// Called on the audio thread with non-interleaved buffers: channel c of `in` starts at
// in + c * frames. `in` is null when the stream has no inputs.
using AudioCallback = std::function<void(const double* in, double* out, int frames)>;
// Called on the audio thread, before the buffer the message arrived in is processed.
using AudioMidiSink = std::function<void(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)>;

struct AudioRequest {
  std::string inputDevice, outputDevice;  // by name; empty: the default
  int inputFirstChannel = 0, outputFirstChannel = 0;
  int sampleRate = 0;  // 0: the device's own
  int bufferFrames = 256;
  int inputs = 2, outputs = 2;
  // For a back end that carries MIDI beside the audio (see CarriesMidi): a port name, "virtual"
  // or "off", and where its messages go.
  std::string midiInput = "off";
  AudioMidiSink midiSink;
};

// What a device actually opened with.
struct AudioStreamInfo {
  int sampleRate = 0;
  int bufferFrames = 0;
  int inputs = 0;
  int outputs = 0;
  // The server's names of the devices asked for and found (not of a default or a fallback taken
  // instead); what settings.ini keeps, so that a device chosen by its description stays chosen.
  std::string inputName, outputName;
};

// One audio stream. Open reports a failure as text (never throws); Start, Abort and Close
// are safe to call in any state.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool Open(const AudioRequest& request, AudioCallback callback, std::string& error) = 0;
  virtual bool Start(std::string& error) = 0;
  virtual void Abort() = 0;
  virtual void Close() = 0;
  virtual bool IsRunning() const = 0;
  // True once the device reported a failure while running; the host then stops waiting for it.
  virtual bool Failed() const { return false; }
  // Once the host has found the running device failed or silent: why, in a few words, and a
  // close that neither hangs nor races the library's own clean-up after such a loss.
  virtual std::string WhyLost() const { return Name() + (Failed() ? " failed" : " stopped"); }
  virtual void CloseAfterLoss() { Close(); }
  // The back end stopped answering, and the device is left as it is, never closed: from now on
  // its callback is not called again (a stream that wakes up later plays silence), and nothing
  // here asks the back end anything. Once it returns, no callback runs. Any thread.
  virtual void Abandon() {}
  virtual AudioStreamInfo Info() const = 0;
  // True when the MIDI input of AudioRequest comes through this device's own connection, so that
  // a server's loss ends audio and MIDI together; the host then opens no MIDI input of its own.
  virtual bool CarriesMidi() const { return false; }
  // The plug-in's processing latency in frames, declared to a server that keeps such figures
  // (before Start, and whenever it changes). Main thread.
  virtual void SetProcessingLatency(int) {}
  // The device in use as the start line names it, e.g. JACK "system".
  virtual std::string Name() const = 0;
};

}  // namespace iplug
