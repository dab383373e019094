/*
 * Opens an output stream, with input when it can, on a device picked by name from those RtAudio
 * can probe, and feeds its buffers to the host's callback. Open chooses devices, rate and channel
 * counts and fills in the stream info; Start then sets the audio thread going in OnAudio, and
 * Close stops and frees it all. The audio thread shares only atomics with the other threads while
 * it runs: the xrun count, the abandon handshake and the file-wide failure flag. The callback and
 * the stream info are written before Start and read by the audio thread afterwards.
 */
#include "platform/app/RtAudioDevice.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/app/DeviceChoice.h"
#include "platform/app/JackServer.h"
#include "platform/app/PrintableText.h"
#include "platform/app/XrunReport.h"

namespace iplug {
namespace {

// RtAudio's error callback is a plain function without user data; one stream runs at a time.
// It may run on the audio thread, so it only raises a flag; xruns are counted from the
// callback's status instead. A warning is passing trouble (ALSA warns of each xrun).
std::atomic<bool> gStreamFailed{false};
// For a device that names no rate of its own.
constexpr int kFallbackRate = 48000;

void OnStreamError(RtAudioError::Type type, const std::string&) {
  if (type == RtAudioError::DEBUG_WARNING) return;
  if (type != RtAudioError::WARNING) gStreamFailed = true;
}

std::string ApiTitle(const std::string& api) {
  if (api == "alsa") return "ALSA";
  if (api == "jack") return "JACK";
  return api;
}

// Why an API lists no device at all, in the words a user acts on.
std::string NoDeviceReason(const std::string& api) {
  if (api == "alsa") return "no sound card";
  if (api == "jack") {
    // Asked again even when an RtAudio object was made for JACK, to tell a server without ports
    // from one that cannot be used.
    const JackServerState state = AskJackServer();
    return state == JackServerState::kRunning ? "JACK server has no audio ports" : JackServerProblem(state);
  }
  return "no devices";
}

// Every device RtAudio can probe, by its name (RtAudio has no other), with its index beside it.
DeviceList ListRtDevices(RtAudio& audio, std::vector<unsigned>& indices) {
  // Entry n of the list belongs to indices[n]. The two part from RtAudio's own numbering once a
  // device is skipped: if device 1 of 0, 1 and 2 cannot be probed, indices holds 0 and 2, and
  // choice 1 means RtAudio's device 2.
  DeviceList list;
  const unsigned count = audio.getDeviceCount();
  const unsigned defaultIn = audio.getDefaultInputDevice(), defaultOut = audio.getDefaultOutputDevice();
  for (unsigned i = 0; i < count; ++i) {
    // Caught per device, so that one that fails to answer does not hide the rest. The query throws
    // before either list has grown, which keeps them in step.
    try {
      const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
      if (!info.probed) continue;
      list.devices.push_back({info.name,
                              info.name,
                              static_cast<int>(info.inputChannels),
                              static_cast<int>(info.outputChannels),
                              static_cast<int>(info.preferredSampleRate),
                              {}});
      indices.push_back(i);
      // A default device that was skipped leaves its name unset in the list.
      if (i == defaultIn) list.defaultInput = info.name;
      if (i == defaultOut) list.defaultOutput = info.name;
    } catch (const RtAudioError&) {
    }
  }
  return list;
}

// The requested rate when the device lists it, else the device's preferred rate (said only when
// a rate was asked for).
unsigned ChooseRate(RtAudio& audio, unsigned device, int requested) {
  try {
    const RtAudio::DeviceInfo info = audio.getDeviceInfo(device);
    const auto& rates = info.sampleRates;
    // A request of 44100 on a device that lists 48000 and 96000 and prefers 48000 fails here, and
    // the stream runs at 48000 with a line on stderr. A request of 0 takes the preferred rate
    // without that line.
    if (std::find(rates.begin(), rates.end(), static_cast<unsigned>(requested)) != rates.end())
      return static_cast<unsigned>(requested);
    if (info.preferredSampleRate > 0) {
      if (requested > 0)
        std::fprintf(stderr, "audio: %d Hz not offered by \"%s\", using %u Hz\n", requested,
                     PrintableText(info.name).c_str(), info.preferredSampleRate);
      return info.preferredSampleRate;
    }
  } catch (const RtAudioError&) {
  }
  // Reached when the query threw or the device names no preferred rate: the request is then tried
  // as it is, and 0 becomes 48000.
  return static_cast<unsigned>(requested > 0 ? requested : kFallbackRate);
}

}  // namespace

RtAudioDevice::RtAudioDevice(std::string apiName) : mApiName(std::move(apiName)) {}

RtAudioDevice::~RtAudioDevice() { Close(); }

bool RtAudioDevice::Open(const AudioRequest& request, AudioCallback callback, std::string& error) {
  // Lets one object be opened again: the former stream ends and its xruns are reported before a
  // new one is made.
  Close();
  const RtAudio::Api api = RtAudio::getCompiledApiByName(mApiName);
  if (api == RtAudio::UNSPECIFIED) {
    error = "audio API \"" + mApiName + "\" is not available";
    return false;
  }
  try {
    mAudio = std::make_unique<RtAudio>(api);
    std::vector<unsigned> indices;
    const DeviceList list = ListRtDevices(*mAudio, indices);
    const DeviceChoice choice = ChooseDevices(list, request.inputDevice, request.outputDevice, request.inputs > 0);
    if (!choice.error.empty()) {
      // With an empty list the cause lies in the API, not in the names asked for, so its own
      // reason takes the place of the chooser's error.
      error = list.devices.empty() ? NoDeviceReason(mApiName) : ApiTitle(mApiName) + ": " + choice.error;
      mAudio.reset();
      return false;
    }
    if (!choice.note.empty()) std::fprintf(stderr, "audio: %s\n", PrintableText(choice.note).c_str());
    // The choice counts in the list, while RtAudio wants its own device number.
    const auto out = indices[static_cast<std::size_t>(choice.output)];
    const int in = choice.input >= 0 ? static_cast<int>(indices[static_cast<std::size_t>(choice.input)]) : -1;
    const RtAudio::DeviceInfo outInfo = mAudio->getDeviceInfo(out);
    mDeviceName = outInfo.name;
    // Asking for 2 outputs on a device that has 1 opens 1; mInfo.outputs later tells the real
    // count.
    RtAudio::StreamParameters outParams{out, std::min<unsigned>(request.outputs, outInfo.outputChannels),
                                        static_cast<unsigned>(request.outputFirstChannel)};
    RtAudio::StreamOptions options;
    // Each channel's samples lie together, one channel after the other, so the host's callback
    // gets a single block per direction and not interleaved frames.
    options.flags = RTAUDIO_NONINTERLEAVED;
    options.streamName = "Tawny Lark";
    unsigned frames = static_cast<unsigned>(request.bufferFrames);
    // Taken from the output device alone; an input has to run at the same rate, and one that
    // cannot ends in the output-only path below.
    const unsigned rate = ChooseRate(*mAudio, out, request.sampleRate);
    mCallback = std::move(callback);
    // Cleared before the stream exists, so that a failure of the former stream is not taken for
    // one of this one, and an error raised during opening still counts.
    gStreamFailed = false;

    bool opened = false;
    if (in >= 0) {
      // An input that fails to open costs only the input. This catch keeps the error from reaching
      // the outer one, which would give up the output too.
      try {
        const RtAudio::DeviceInfo inInfo = mAudio->getDeviceInfo(static_cast<unsigned>(in));
        RtAudio::StreamParameters inParams{static_cast<unsigned>(in),
                                           std::min<unsigned>(request.inputs, inInfo.inputChannels),
                                           static_cast<unsigned>(request.inputFirstChannel)};
        mAudio->openStream(&outParams, &inParams, RTAUDIO_FLOAT64, rate, &frames, &RtAudioDevice::OnAudio, this,
                           &options, &OnStreamError);
        mInfo.inputs = static_cast<int>(inParams.nChannels);
        opened = true;
      } catch (const RtAudioError& e) {
        std::fprintf(stderr, "audio: input unavailable (%s), playing output only\n",
                     PrintableText(e.getMessage()).c_str());
      }
    }
    if (!opened) {
      // openStream may change frames to what the device accepts, so the failed attempt's value
      // must not become the request of the second.
      frames = static_cast<unsigned>(request.bufferFrames);
      mAudio->openStream(&outParams, nullptr, RTAUDIO_FLOAT64, rate, &frames, &RtAudioDevice::OnAudio, this, &options,
                         &OnStreamError);
      mInfo.inputs = 0;
    }
    mInfo.outputs = static_cast<int>(outParams.nChannels);
    KeepNamesFound(list, choice, request, mInfo);
    // Last word on the name, so that an output-only stream does not report an input.
    if (mInfo.inputs == 0) mInfo.inputName.clear();
    // The size the device settled on, which may differ from the one requested.
    mInfo.bufferFrames = static_cast<int>(frames);
    mInfo.sampleRate = static_cast<int>(mAudio->getStreamSampleRate());
    return true;
  } catch (const RtAudioError& e) {
    error = ApiTitle(mApiName) + ": " + e.getMessage();
    // A null mAudio is the closed state that the other methods test for.
    mAudio.reset();
    return false;
  }
}

bool RtAudioDevice::Start(std::string& error) {
  if (!mAudio) return false;
  try {
    mAudio->startStream();
    return true;
  } catch (const RtAudioError& e) {
    error = ApiTitle(mApiName) + ": " + e.getMessage();
    return false;
  }
}

void RtAudioDevice::Abort() {
  if (!mAudio) return;
  try {
    // abortStream drops the queued output, where stopStream would play it to the end. The stream
    // stays open, and Close frees it.
    if (mAudio->isStreamRunning()) mAudio->abortStream();
  } catch (const RtAudioError& e) {
    std::fprintf(stderr, "audio: %s\n", PrintableText(e.getMessage()).c_str());
  }
}

// Does nothing when already closed, so Open, the destructor and the owner may all call it.
void RtAudioDevice::Close() {
  if (!mAudio) return;
  Abort();
  try {
    if (mAudio->isStreamOpen()) mAudio->closeStream();
  } catch (const RtAudioError& e) {
    std::fprintf(stderr, "audio: %s\n", PrintableText(e.getMessage()).c_str());
  }
  // The stream must be gone before the count is taken, or a late callback could still add to it.
  // Taking it with exchange starts the next stream at 0.
  mAudio.reset();
  // Counted on the audio thread, reported here: the audio thread does no I/O.
  ReportXruns(mXruns.exchange(0));
}

std::string RtAudioDevice::Name() const { return ApiTitle(mApiName) + " \"" + mDeviceName + "\""; }

bool RtAudioDevice::IsRunning() const { return mAudio && mAudio->isStreamRunning(); }

// The flag belongs to the whole program, not to this object, and stays up until the next Open.
bool RtAudioDevice::Failed() const { return gStreamFailed.load(); }

void RtAudioDevice::Abandon() {
  // Stored before mInCallback is read, while OnAudio does the reverse: either the callback sees
  // the mark or this thread sees the callback running. Once this returns, the host's callback is
  // not entered again. Calling it from inside that callback would wait forever. Nothing sets the
  // mark back, so the device stays silent.
  mAbandoned = true;
  // A callback already past the check finishes first (microseconds: it never waits on anything).
  while (mInCallback) std::this_thread::yield();
}

int RtAudioDevice::OnAudio(void* out, void* in, unsigned int frames, double, unsigned int status, void* self) {
  auto* device = static_cast<RtAudioDevice*>(self);
  // Both flags sequentially consistent, so that Abandon and this check cannot miss each other.
  device->mInCallback = true;
  if (device->mAbandoned) {
    // Silence must cover the whole block, or the device would play what the buffer held: 2 outputs
    // of 256 frames are 512 samples.
    std::fill_n(static_cast<double*>(out), static_cast<std::size_t>(device->mInfo.outputs) * frames, 0.0);
  } else {
    // One buffer counts once, whatever its status says. Relaxed order is enough, as no other data
    // hangs on the number.
    if (status != 0) device->mXruns.fetch_add(1, std::memory_order_relaxed);
    // The input pointer is null when the stream was opened for output only.
    device->mCallback(static_cast<const double*>(in), static_cast<double*>(out), static_cast<int>(frames));
  }
  device->mInCallback = false;
  // Zero tells RtAudio to keep the stream going.
  return 0;
}

std::string RtAudioDevice::ListDevices() {
  std::string text;
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  for (RtAudio::Api api : apis) {
    const std::string name = RtAudio::getApiName(api);
    if (name == "pulse") continue;  // listed by its own back end
    text += "audio " + name + ":";
    // JACK's server is asked before any RtAudio object is made for it; other APIs count as running
    // and go straight to the probe.
    if (const JackServerState state = name == "jack" ? AskJackServer() : JackServerState::kRunning;
        state != JackServerState::kRunning) {
      text += std::string(" ") + JackServerProblem(state) + "\n";
      continue;
    }
    try {
      RtAudio audio(api);
      const unsigned count = audio.getDeviceCount();
      if (count == 0) text += " " + NoDeviceReason(name);
      text += "\n";
      for (unsigned i = 0; i < count; ++i) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
        if (!info.probed) continue;
        text += "  \"" + PrintableText(info.name) + "\" in " + std::to_string(info.inputChannels) + ", out " +
                std::to_string(info.outputChannels) + ", preferred " + std::to_string(info.preferredSampleRate) +
                " Hz\n";
      }
    } catch (const RtAudioError& e) {
      text += " unavailable (" + PrintableText(e.getMessage()) + ")\n";
    }
  }
  // Added whatever the APIs gave, so the listing is not empty even with no API compiled in.
  text += "audio null:\n  \"null\" in 2, out 2, silent (no hardware)\n";
  return text;
}

}  // namespace iplug
