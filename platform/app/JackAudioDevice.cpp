#include "platform/app/JackAudioDevice.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/JackServer.h"
#include "platform/app/PrintableText.h"

namespace iplug {
namespace {

constexpr const char* kClientName = "Tawny Lark";
constexpr const char* kMidiPortName = "midi_in";
// The callback sees at most this many frames at a time: a longer server period is processed in
// pieces, so that a change of the server's buffer size never needs memory the process lacks.
constexpr int kLongestPiece = 1024;

// Full names of the server's audio ports with `flags`, in the server's order.
std::vector<std::string> AudioPorts(jack_client_t* client, unsigned long flags) {
  std::vector<std::string> names;
  const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
  for (int i = 0; ports && ports[i]; ++i) names.emplace_back(ports[i]);
  jack_free(ports);
  return names;
}

std::string ClientOf(const std::string& port) { return port.substr(0, port.find(':')); }

// The ports of the client named `device`, or for no name the physical ones (the sound card).
std::vector<std::string> DevicePorts(jack_client_t* client, const std::string& device, unsigned long direction) {
  std::vector<std::string> ports = AudioPorts(client, direction | (device.empty() ? JackPortIsPhysical : 0));
  if (!device.empty())
    ports.erase(std::remove_if(ports.begin(), ports.end(), [&](const std::string& p) { return ClientOf(p) != device; }),
                ports.end());
  return ports;
}

// Short messages only, as the plug-in uses them: system exclusive, time code, clock and active
// sensing are dropped.
bool IsForThePlugIn(const jack_midi_event_t& event) {
  if (event.size == 0 || event.size > 3) return false;
  const std::uint8_t status = event.buffer[0];
  return status != 0xF0 && status != 0xF1 && status != 0xF8 && status != 0xFE;
}

}  // namespace

// What libjack's threads see of the device. Open fills it before activation; afterwards the
// process thread (Process), the notification thread (the other callbacks) and the main thread
// share only its atomics.
class JackClientSide {
 public:
  jack_client_t* client = nullptr;
  std::vector<jack_port_t*> inputs, outputs;
  jack_port_t* midi = nullptr;
  std::vector<std::pair<std::string, std::string>> connections;  // made once active: from, to
  AudioCallback callback;
  AudioMidiSink midiSink;
  int sampleRate = 0;

  std::atomic<int> bufferFrames{0};
  std::atomic<int> latency{0};
  std::atomic<int> xruns{0};
  std::atomic<bool> active{false};
  std::atomic<bool> shutDown{false};
  std::atomic<bool> abandoned{false};
  std::atomic<bool> inCallback{false};

  void SetCallbacks() {
    jack_set_process_callback(
        client, [](jack_nframes_t n, void* self) { return static_cast<JackClientSide*>(self)->Process(n); }, this);
    jack_set_buffer_size_callback(
        client,
        [](jack_nframes_t n, void* self) {
          static_cast<JackClientSide*>(self)->bufferFrames.store(static_cast<int>(n));
          return 0;
        },
        this);
    jack_set_xrun_callback(
        client,
        [](void* self) {
          static_cast<JackClientSide*>(self)->xruns.fetch_add(1, std::memory_order_relaxed);
          return 0;
        },
        this);
    jack_set_latency_callback(
        client,
        [](jack_latency_callback_mode_t mode, void* self) { static_cast<JackClientSide*>(self)->Declare(mode); }, this);
    // Called as a signal handler would be: it only raises the flag the host polls.
    jack_on_info_shutdown(
        client, [](jack_status_t, const char*, void* self) { static_cast<JackClientSide*>(self)->shutDown = true; },
        this);
  }

  // Registers out_1.. or in_1.. and plans each one's connection to the device's ports from
  // `first` on. False when the server refuses a port.
  bool AddAudioPorts(bool output, int count, int first, const std::vector<std::string>& device, std::string& error) {
    const std::string ourName = jack_get_client_name(client);
    for (int c = 0; c < count; ++c) {
      std::string name = output ? "out_" : "in_";
      name += std::to_string(c + 1);
      jack_port_t* port = jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                             output ? JackPortIsOutput : JackPortIsInput, 0);
      if (!port) return error = "JACK: cannot register port \"" + name + "\"", false;
      (output ? outputs : inputs).push_back(port);
      if (const auto k = static_cast<std::size_t>(first + c); k < device.size())
        connections.push_back(output ? std::pair(ourName + ":" + name, device[k])
                                     : std::pair(device[k], ourName + ":" + name));
    }
    return true;
  }

  // The MIDI input port: connected from `source` once active, or for "virtual" left for others
  // to connect to.
  bool AddMidiPort(const std::string& source, AudioMidiSink sink, std::string& error) {
    midi = jack_port_register(client, kMidiPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!midi) return error = std::string("JACK: cannot register port \"") + kMidiPortName + "\"", false;
    midiSink = std::move(sink);
    const std::string ours = std::string(jack_get_client_name(client)) + ":" + kMidiPortName;
    if (source == "virtual") return true;
    if (jack_port_by_name(client, source.c_str()))
      connections.emplace_back(source, ours);
    else
      std::fprintf(stderr, "no MIDI input port named \"%s\"; \"%s\" takes a connection\n",
                   PrintableText(source).c_str(), PrintableText(ours).c_str());
    return true;
  }

  void SizeBuffers() {
    mIn.assign(static_cast<std::size_t>(kLongestPiece) * std::max<std::size_t>(1, inputs.size()), 0.0);
    mOut.assign(static_cast<std::size_t>(kLongestPiece) * std::max<std::size_t>(1, outputs.size()), 0.0);
    mInPorts.assign(inputs.size(), nullptr);
    mOutPorts.assign(outputs.size(), nullptr);
  }

 private:
  // JACK's process thread: no lock, no allocation, no I/O.
  int Process(jack_nframes_t frames) {
    // Both flags sequentially consistent, so that Abandon and this check cannot miss each other.
    inCallback = true;
    for (std::size_t c = 0; c < outputs.size(); ++c)
      mOutPorts[c] = static_cast<float*>(jack_port_get_buffer(outputs[c], frames));
    if (abandoned) {
      for (float* out : mOutPorts) std::fill_n(out, frames, 0.0f);
    } else {
      for (std::size_t c = 0; c < inputs.size(); ++c)
        mInPorts[c] = static_cast<const float*>(jack_port_get_buffer(inputs[c], frames));
      if (midi) ReadMidi(frames);
      for (int pos = 0; pos < static_cast<int>(frames); pos += kLongestPiece)
        ProcessPiece(pos, std::min(kLongestPiece, static_cast<int>(frames) - pos));
    }
    inCallback = false;
    return 0;
  }

  void ReadMidi(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(midi, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0 || !IsForThePlugIn(event)) continue;
      const auto byte = [&](std::size_t k) -> std::uint8_t { return k < event.size ? event.buffer[k] : 0; };
      midiSink(byte(0), byte(1), byte(2));
    }
  }

  // The callback's layout: channel c starts at c * frames.
  void ProcessPiece(int pos, int frames) {
    for (std::size_t c = 0; c < mInPorts.size(); ++c)
      std::copy_n(mInPorts[c] + pos, frames, mIn.begin() + static_cast<long>(c) * frames);
    callback(inputs.empty() ? nullptr : mIn.data(), mOut.data(), frames);
    for (std::size_t c = 0; c < mOutPorts.size(); ++c) {
      const double* from = mOut.data() + static_cast<long>(c) * frames;
      std::transform(from, from + frames, mOutPorts[c] + pos, [](double x) { return static_cast<float>(x); });
    }
  }

  // JACK's notification thread. What reaches the outputs was captured our latency earlier than
  // what reaches the inputs; what the inputs take plays our latency later than the outputs.
  void Declare(jack_latency_callback_mode_t mode) {
    const bool capture = mode == JackCaptureLatency;
    const std::vector<jack_port_t*>& from = capture ? inputs : outputs;
    jack_latency_range_t range{0, 0};
    for (jack_port_t* port : from) {
      jack_latency_range_t r;
      jack_port_get_latency_range(port, mode, &r);
      range.min = std::max(range.min, r.min);
      range.max = std::max(range.max, r.max);
    }
    const auto ours = static_cast<jack_nframes_t>(std::max(0, latency.load()));
    range.min += ours;
    range.max += ours;
    for (jack_port_t* port : capture ? outputs : inputs) jack_port_set_latency_range(port, mode, &range);
    if (!capture && midi) jack_port_set_latency_range(midi, mode, &range);
  }

  std::vector<double> mIn, mOut;
  std::vector<const float*> mInPorts;
  std::vector<float*> mOutPorts;
};

JackAudioDevice::JackAudioDevice() = default;

JackAudioDevice::~JackAudioDevice() { Close(); }

bool JackAudioDevice::Open(const AudioRequest& request, AudioCallback callback, std::string& error) {
  Close();
  // libjack would wait for a stopped server forever.
  if (const JackServerState state = AskJackServer(); state != JackServerState::kRunning) {
    error = JackServerProblem(state);
    return false;
  }
  jack_status_t status{};
  jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (!client) {
    error = JackServerProblem(JackServerState::kNotRunning);
    return false;
  }
  auto side = std::make_unique<JackClientSide>();
  side->client = client;
  const std::vector<std::string> playback = DevicePorts(client, request.outputDevice, JackPortIsInput);
  if (playback.empty() && !request.outputDevice.empty()) {
    jack_client_close(client);
    error = "JACK has no output device named \"" + request.outputDevice + "\"";
    return false;
  }
  std::vector<std::string> capture = DevicePorts(client, request.inputDevice, JackPortIsOutput);
  if (capture.empty() && !request.inputDevice.empty()) {
    capture = DevicePorts(client, "", JackPortIsOutput);
    const std::string instead = capture.empty() ? std::string("none") : PrintableText(ClientOf(capture[0]));
    std::fprintf(stderr, "audio: JACK has no input device named \"%s\", using \"%s\" instead\n",
                 PrintableText(request.inputDevice).c_str(), instead.c_str());
  }

  if (!side->AddAudioPorts(true, request.outputs, request.outputFirstChannel, playback, error) ||
      !side->AddAudioPorts(false, request.inputs, request.inputFirstChannel, capture, error) ||
      (!request.midiInput.empty() && request.midiInput != "off" && request.midiSink &&
       !side->AddMidiPort(request.midiInput, request.midiSink, error))) {
    jack_client_close(client);
    return false;
  }

  mDeviceName = playback.empty() ? "no playback ports" : ClientOf(playback[0]);
  side->sampleRate = static_cast<int>(jack_get_sample_rate(client));
  // A JACK client runs at the server's rate: that is worth a line only to someone who asked.
  if (request.sampleRate != 0 && request.sampleRate != side->sampleRate)
    std::fprintf(stderr, "audio: %d Hz not offered by \"%s\", using %d Hz\n", request.sampleRate,
                 PrintableText(mDeviceName).c_str(), side->sampleRate);
  side->bufferFrames = static_cast<int>(jack_get_buffer_size(client));
  side->callback = std::move(callback);
  side->SizeBuffers();
  side->SetCallbacks();
  mClient = std::move(side);
  return true;
}

bool JackAudioDevice::Start(std::string& error) {
  if (!mClient) return false;
  if (mClient->shutDown) {
    error = "JACK server stopped";
    return false;
  }
  if (jack_activate(mClient->client) != 0) {
    error = "JACK: cannot activate the client";
    return false;
  }
  mClient->active = true;
  for (const auto& [from, to] : mClient->connections)
    if (const int result = jack_connect(mClient->client, from.c_str(), to.c_str()); result != 0 && result != EEXIST)
      std::fprintf(stderr, "audio: cannot connect \"%s\" to \"%s\"\n", PrintableText(from).c_str(),
                   PrintableText(to).c_str());
  return true;
}

void JackAudioDevice::Abort() {
  if (!mClient || !mClient->active.exchange(false) || mClient->shutDown) return;
  jack_deactivate(mClient->client);
}

void JackAudioDevice::Close() {
  if (!mClient) return;
  // Counted on JACK's threads, reported here: they do no I/O.
  if (const int xruns = mClient->xruns.exchange(0))
    std::fprintf(stderr, "audio: %d %s (buffer over- or underflows)\n", xruns, xruns == 1 ? "xrun" : "xruns");
  if (mClient->shutDown) {
    // The server has gone: its client must not be touched, not even closed. libjack itself closes
    // and frees such a client at the next jack_client_open in this process, after which any call
    // on it would read freed memory. Our side stays allocated for a late call of a callback.
    [[maybe_unused]] JackClientSide* left = mClient.release();
    return;
  }
  jack_client_close(mClient->client);  // deactivates and unregisters the ports itself
  mClient.reset();
}

bool JackAudioDevice::IsRunning() const { return mClient && mClient->active && !mClient->shutDown; }

bool JackAudioDevice::Failed() const { return mClient && mClient->shutDown; }

std::string JackAudioDevice::WhyLost() const {
  if (Failed()) return "JACK server stopped";
  const JackServerState state = AskJackServer();
  if (state == JackServerState::kNotRunning) return "JACK server stopped";
  if (state == JackServerState::kNotAnswering) return JackServerProblem(state);
  return AudioDevice::WhyLost();
}

void JackAudioDevice::Abandon() {
  if (!mClient) return;
  mClient->abandoned = true;
  // A cycle already past the check finishes first (microseconds: it never waits on anything).
  while (mClient->inCallback) std::this_thread::yield();
}

AudioStreamInfo JackAudioDevice::Info() const {
  AudioStreamInfo info;
  if (!mClient) return info;
  info.sampleRate = mClient->sampleRate;
  info.bufferFrames = mClient->bufferFrames.load();
  info.inputs = static_cast<int>(mClient->inputs.size());
  info.outputs = static_cast<int>(mClient->outputs.size());
  return info;
}

void JackAudioDevice::SetProcessingLatency(int frames) {
  if (!mClient || mClient->latency.exchange(frames) == frames) return;
  if (mClient->active && !mClient->shutDown && !mClient->abandoned) jack_recompute_total_latencies(mClient->client);
}

}  // namespace iplug
