// Two JACK clients, one playing test signals into the running app and one recording what comes
// out of it, checking what a listener would hear. Being apart, they sit before and after the app
// in the server's graph, so that all three run in one cycle and the delay measured is the app's
// own. Also writes the preset files the runs start from.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "FilterEngine/Params.h"
#include "FilterEngine/dsp/Noise.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;
constexpr int kLength = 2 * kRate;  // two seconds of signal per run
constexpr int kNoteAt = kRate;      // the gate run's note-on
// The fade run plays until the app goes away, up to this long; it says when its recording holds
// this much of the steady level.
constexpr int kFadeLongest = 60 * kRate;
constexpr int kFadeSteady = kRate;
constexpr int kFadeBlock = 64;  // the app's block

enum class Mode { kTone, kLatency, kGate, kFade };

struct Probe {
  Mode mode = Mode::kTone;
  jack_client_t* client = nullptr;    // plays
  jack_client_t* recorder = nullptr;  // records
  jack_port_t* out[2]{};
  jack_port_t* in[2]{};
  jack_port_t* midi = nullptr;
  std::vector<double> sent = std::vector<double>(kLength), heard = std::vector<double>(kLength);
  std::atomic<bool> go{false};
  // The server's frame time of the signal's first sample: both clients index by frame time.
  std::atomic<std::int64_t> startFrame{-1};
  std::atomic<int> position{0};  // how far the recorder got
  // The fade run: what the app sent while it was still connected, and whether it has left.
  std::vector<double> kept;
  std::atomic<int> keptCount{0};
  std::atomic<bool> appLeft{false};
  std::uint32_t noise = 12345;

  double Signal(int n) {
    switch (mode) {
      case Mode::kTone:
        return 0.25 * std::sin(2 * kPi * (n < kLength / 2 ? 100.0 : 10000.0) * n / kRate);
      case Mode::kLatency:
        return 0.25 * fe::NextUniform(noise);
      case Mode::kGate:
      case Mode::kFade:
        return 0.25 * std::sin(2 * kPi * 220.0 * (n % kRate) / kRate);
    }
    return 0;
  }

  int Play(jack_nframes_t frames) {
    auto* o0 = static_cast<float*>(jack_port_get_buffer(out[0], frames));
    auto* o1 = static_cast<float*>(jack_port_get_buffer(out[1], frames));
    void* midiBuffer = jack_port_get_buffer(midi, frames);
    jack_midi_clear_buffer(midiBuffer);
    if (!go.load()) {
      std::fill(o0, o0 + frames, 0.0f);
      std::fill(o1, o1 + frames, 0.0f);
      return 0;
    }
    const std::int64_t now = jack_last_frame_time(client);
    if (startFrame.load() < 0) startFrame.store(now);
    const std::int64_t start = now - startFrame.load();
    for (jack_nframes_t k = 0; k < frames; ++k) {
      const std::int64_t n = start + k;
      const bool playing = n < kLength || mode == Mode::kFade;  // the fade run's tone plays on
      const double x = playing ? Signal(static_cast<int>(n % kFadeLongest)) : 0.0;
      o0[k] = o1[k] = static_cast<float>(x);
      if (n < kLength) sent[n] = static_cast<float>(x);
      if (mode == Mode::kGate && n == kNoteAt) {
        const jack_midi_data_t noteOn[3] = {0x90, 60, 127};
        jack_midi_event_write(midiBuffer, k, noteOn, 3);
      }
    }
    return 0;
  }

  // Keeps the app's output for as long as it stays connected.
  void KeepWhileConnected(const float* appOut, jack_nframes_t frames) {
    const bool connected = jack_port_connected(in[0]) > 0;
    int count = keptCount.load();
    for (jack_nframes_t k = 0; k < frames; ++k)
      if (connected && count < kFadeLongest) kept[count++] = appOut[k];
    keptCount.store(count);
    if (!connected) appLeft.store(true);
  }

  int Record(jack_nframes_t frames) {
    const auto* i0 = static_cast<const float*>(jack_port_get_buffer(in[0], frames));
    if (startFrame.load() < 0) return 0;
    if (mode == Mode::kFade) {
      KeepWhileConnected(i0, frames);
      return 0;
    }
    const std::int64_t start = static_cast<std::int64_t>(jack_last_frame_time(recorder)) - startFrame.load();
    for (jack_nframes_t k = 0; k < frames; ++k)
      if (const std::int64_t n = start + k; n >= 0 && n < kLength) heard[n] = i0[k];
    position.store(static_cast<int>(start + frames));
    return 0;
  }
};

double Rms(const std::vector<double>& v, int from, int to) {
  double sum = 0;
  for (int n = from; n < to; ++n) sum += v[n] * v[n];
  return std::sqrt(sum / (to - from));
}

double Peak(const std::vector<double>& v, int from, int to) {
  double peak = 0;
  for (int n = from; n < to; ++n) peak = std::max(peak, std::fabs(v[n]));
  return peak;
}

bool ConnectToApp(Probe& p) {
  const char** appIn = jack_get_ports(p.client, "^Tawny Lark:", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
  const char** appOut = jack_get_ports(p.client, "^Tawny Lark:", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
  const char** appMidi = jack_get_ports(p.client, "^Tawny Lark", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
  bool ok = appIn && appIn[0] && appIn[1] && appOut && appOut[0] && appMidi && appMidi[0];
  if (ok) {
    ok = jack_connect(p.client, jack_port_name(p.out[0]), appIn[0]) == 0 &&
         jack_connect(p.client, jack_port_name(p.out[1]), appIn[1]) == 0 &&
         jack_connect(p.recorder, appOut[0], jack_port_name(p.in[0])) == 0 &&
         jack_connect(p.client, jack_port_name(p.midi), appMidi[0]) == 0;
  }
  jack_free(appIn);
  jack_free(appOut);
  jack_free(appMidi);
  return ok;
}

// The delay at which the output repeats one window of the input exactly, or -1. A missed
// period (xrun) shifts the stream, so each window is matched on its own.
int FindDelay(const Probe& p, int start) {
  constexpr int kWindow = 2048;
  for (int d = 0; d < 2048; ++d) {
    bool match = true;
    for (int n = start; n < start + kWindow && match; ++n) match = std::fabs(p.heard[n + d] - p.sent[n]) < 1e-6;
    if (match) return d;
  }
  return -1;
}

// What the app's ports tell the server: its output was captured this much later than its input.
int DeclaredLatency(const Probe& p) {
  jack_port_t* in = jack_port_by_name(p.recorder, "Tawny Lark:in_1");
  jack_port_t* out = jack_port_by_name(p.recorder, "Tawny Lark:out_1");
  if (!in || !out) return -1;
  jack_latency_range_t inRange, outRange;
  jack_port_get_latency_range(in, JackCaptureLatency, &inRange);
  jack_port_get_latency_range(out, JackCaptureLatency, &outRange);
  return static_cast<int>(outRange.max) - static_cast<int>(inRange.max);
}

int Check(Probe& p, int latency) {
  switch (p.mode) {
    case Mode::kTone: {
      // The settled middle of each half: 100 Hz first, then 10 kHz.
      const double low = Rms(p.heard, kRate / 4, kRate * 3 / 4) / Rms(p.sent, kRate / 4, kRate * 3 / 4);
      const double high = Rms(p.heard, kRate * 5 / 4, kRate * 7 / 4) / Rms(p.sent, kRate * 5 / 4, kRate * 7 / 4);
      std::printf("tone: 100 Hz gain %.1f dB, 10 kHz gain %.1f dB\n", 20 * std::log10(low), 20 * std::log10(high));
      return high * 10 < low ? 0 : 1;
    }
    case Mode::kLatency: {
      // Every window that the output repeats exactly must be late by the latency alone: the app
      // processes each cycle's input in that cycle.
      int matched = 0, wrong = 0;
      for (int start = 4096; start + 4096 < kLength; start += 4096) {
        const int d = FindDelay(p, start);
        if (d < 0) continue;
        ++matched;
        if (d != latency) ++wrong;
        if (matched == 1) std::printf("latency: output repeats the input %d samples later (reported %d)\n", d, latency);
      }
      std::printf("latency: %d windows matched, %d at a wrong delay\n", matched, wrong);
      const int declared = DeclaredLatency(p);
      std::printf("latency: the app's ports declare %d samples\n", declared);
      return matched > 0 && wrong == 0 && declared == latency ? 0 : 1;
    }
    case Mode::kGate: {
      const double before = Rms(p.heard, kNoteAt - kRate / 4, kNoteAt);
      const double after = Rms(p.heard, kNoteAt + 512, kNoteAt + 512 + kRate / 20);
      std::printf("gate: level before the note %.1f dB, after it %.1f dB\n", 20 * std::log10(before + 1e-12),
                  20 * std::log10(after + 1e-12));
      return after > 4 * before ? 0 : 1;
    }
    case Mode::kFade: {
      // The steady level is measured up to the moment the probe said it was listening; what the
      // app sent last must be (close to) silence, not the tone cut off.
      const int count = p.keptCount.load();
      if (!p.appLeft.load() || count < kFadeSteady + kFadeBlock) {
        std::printf("fade: the app did not leave (%d samples kept)\n", count);
        return 1;
      }
      const double level = Peak(p.kept, kFadeSteady / 2, kFadeSteady);
      const double last = Peak(p.kept, count - kFadeBlock, count);
      std::printf("fade: level %.3f before, last block's peak %.4f (%.1f dB), %.2f s kept\n", level, last,
                  20 * std::log10(last / level + 1e-12), static_cast<double>(count) / kRate);
      return level > 0.01 && last < level / 10 ? 0 : 1;
    }
  }
  return 1;
}

// Waits until the fade run's recording holds the steady level, says so on stdout (the caller
// then takes the app's display away), and waits for the app to leave.
void ListenUntilTheAppLeaves(Probe& p) {
  using namespace std::chrono_literals;
  while (p.keptCount.load() < kFadeSteady && !p.appLeft.load()) std::this_thread::sleep_for(10ms);
  std::puts("listening");
  std::fflush(stdout);
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!p.appLeft.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(10ms);
}

int Run(Mode mode, int latency) {
  Probe p;
  p.mode = mode;
  if (mode == Mode::kFade) p.kept.resize(kFadeLongest);
  jack_status_t status;
  p.client = jack_client_open("tl-probe", JackNoStartServer, &status);
  p.recorder = p.client ? jack_client_open("tl-probe-recorder", JackNoStartServer, &status) : nullptr;
  if (!p.recorder) return std::fprintf(stderr, "probe: no JACK server\n"), 1;
  if (jack_get_sample_rate(p.client) != kRate) return std::fprintf(stderr, "probe: server not at 48 kHz\n"), 1;
  for (int c = 0; c < 2; ++c) {
    p.out[c] = jack_port_register(p.client, ("out_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                  JackPortIsOutput, 0);
    p.in[c] = jack_port_register(p.recorder, ("in_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                 JackPortIsInput, 0);
  }
  p.midi = jack_port_register(p.client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(
      p.client, [](jack_nframes_t n, void* self) { return static_cast<Probe*>(self)->Play(n); }, &p);
  jack_set_process_callback(
      p.recorder, [](jack_nframes_t n, void* self) { return static_cast<Probe*>(self)->Record(n); }, &p);
  // Nothing is recorded until the app is connected: start the clock only then.
  jack_activate(p.client);
  jack_activate(p.recorder);
  bool connected = false;
  for (int i = 0; i < 100 && !(connected = ConnectToApp(p)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto close = [&] {
    jack_client_close(p.recorder);
    jack_client_close(p.client);
  };
  if (!connected) return std::fprintf(stderr, "probe: the app's ports never appeared\n"), close(), 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  p.go.store(true);
  if (mode == Mode::kFade) {
    ListenUntilTheAppLeaves(p);
    const int result = Check(p, latency);
    close();
    return result;
  }
  // The signal takes about two seconds; a server that stops running the graph (seen on a machine
  // loaded far past its cores) ends the run with that reason rather than holding the test.
  constexpr auto kRecordLimit = std::chrono::seconds(30);
  const int wanted = kLength + 4096;
  const auto deadline = std::chrono::steady_clock::now() + kRecordLimit;
  while (p.position.load() < wanted && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (const int got = p.position.load(); got < wanted) {
    std::fprintf(stderr, "probe: the server stopped running the graph (%d of %d frames recorded)\n", got, wanted);
    close();
    return 1;
  }
  const int result = Check(p, latency);
  close();
  return result;
}

// "TL01" and the 42 plain values, defaults but for NAME=VALUE pairs given by index.
int WriteState(const char* path, int argc, char** argv) {
  double values[fe::kNumParams];
  for (int i = 0; i < fe::kNumParams; ++i) values[i] = fe::kPSpecs[i].def;
  for (int a = 0; a < argc; ++a) {
    int index = 0;
    double value = 0;
    if (std::sscanf(argv[a], "%d=%lf", &index, &value) != 2 || index < 0 || index >= fe::kNumParams) return 2;
    values[index] = value;
  }
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t tag = 0x544C3031;  // 'TL01', little-endian on this machine
  out.write(reinterpret_cast<const char*>(&tag), 4);
  out.write(reinterpret_cast<const char*>(values), sizeof values);
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int latency = argc > 2 ? std::atoi(argv[2]) : 46;
  if (mode == "write-state" && argc > 2) return WriteState(argv[2], argc - 3, argv + 3);
  if (mode == "tone") return Run(Mode::kTone, latency);
  if (mode == "latency") return Run(Mode::kLatency, latency);
  if (mode == "gate") return Run(Mode::kGate, latency);
  if (mode == "fade") return Run(Mode::kFade, latency);
  std::fprintf(stderr, "usage: jack_probe tone|latency [LATENCY]|gate|fade|write-state FILE [INDEX=VALUE...]\n");
  return 2;
}
