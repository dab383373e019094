#include "platform/app/PulseAudioDevice.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/app/PlaybackRequests.h"
#include "platform/app/PrintableText.h"
#include "platform/app/XrunReport.h"

namespace iplug {
namespace {

constexpr const char* kStreamName = "Tawny Lark";
constexpr int kFallbackRate = 48000;
// Input comes in fragments of a buffer; playback takes it as the server asks. Taking starts once
// this many buffers wait, so that a fragment that comes late (the server hands data on from its
// main thread, which a busy machine delays) still finds input queued.
constexpr std::size_t kPrimedBuffers = 2;
// More input than this waits only when the source runs faster than the sink, or after input ran
// dry and came again: the oldest goes, back to the primed amount, keeping the delay bounded.
constexpr std::size_t kMostQueuedBuffers = 4;
// The input ring: room for a burst of fragments after a stall.
constexpr std::size_t kQueueBuffers = 8;
constexpr std::uint32_t kServerDefault = static_cast<std::uint32_t>(-1);
// The audio thread's real-time priority: just below the server's own threads (PulseAudio's
// default is 5), above everything else, so that a busy machine does not make it late. Where the
// system allows no real-time priority it runs on as it is.
constexpr int kRealTimePriority = 4;

// Once, on the loop's thread.
void RaiseToRealTime(pa_mainloop_api*, void*) {
  sched_param param{};
  param.sched_priority = kRealTimePriority;
  pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

std::size_t FrameBytes(int channels) { return sizeof(float) * static_cast<std::size_t>(channels); }

}  // namespace

PulseAudioDevice::~PulseAudioDevice() { Close(); }

bool PulseAudioDevice::Open(const AudioRequest& request, AudioCallback callback, std::string& error) {
  Close();
  mConnection = std::make_unique<PulseConnection>();
  if (!mConnection->Connect(error)) {
    mConnection.reset();
    return false;
  }
  bool opened = false;
  {
    PulseConnection::LoopLock lock(*mConnection);
    DeviceList list;
    if (mConnection->ReadDevices(list, error)) {
      const DeviceChoice choice = ChooseDevices(list, request.inputDevice, request.outputDevice, request.inputs > 0);
      if (!choice.error.empty()) {
        error = "PulseAudio: " + choice.error;
      } else {
        if (!choice.note.empty()) std::fprintf(stderr, "audio: %s\n", PrintableText(choice.note).c_str());
        const DeviceEntry& output = list.devices[static_cast<std::size_t>(choice.output)];
        mInfo.sampleRate = request.sampleRate > 0  ? request.sampleRate
                           : output.sampleRate > 0 ? output.sampleRate
                                                   : kFallbackRate;
        mInfo.bufferFrames = request.bufferFrames;
        mInfo.outputs = request.outputs;
        mInfo.inputs = choice.input >= 0 ? request.inputs : 0;
        KeepNamesFound(list, choice, request, mInfo);
        mCallback = std::move(callback);
        opened = OpenStreams(list, choice, error);
      }
    }
  }
  if (!opened) Close();
  return opened;
}

bool PulseAudioDevice::OpenStreams(const DeviceList& list, const DeviceChoice& choice, std::string& error) {
  const DeviceEntry& output = list.devices[static_cast<std::size_t>(choice.output)];
  mDeviceName = output.description.empty() ? output.name : output.description;
  const auto frames = static_cast<std::size_t>(mInfo.bufferFrames);
  mBufferBytes = frames * FrameBytes(mInfo.outputs);
  mOut.assign(frames * static_cast<std::size_t>(mInfo.outputs), 0.0);
  mOutFrames.assign(frames * static_cast<std::size_t>(mInfo.outputs), 0.0f);
  mWritableBytes = mReadableBytes = 0;

  pa_mainloop_api* api = mConnection->Loop().Api();
  mPumpDue = api->defer_new(api, &PulseAudioDevice::OnPumpDue, this);
  api->defer_enable(mPumpDue, 0);

  const pa_stream_flags_t flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
  if (!(mPlayback = NewStream("playback", mInfo.outputs, error))) return false;
  const pa_buffer_attr playback = PlaybackRequestAttributes(mBufferBytes);
  pa_stream_set_write_callback(mPlayback, &PulseAudioDevice::OnWritable, this);
  pa_stream_set_underflow_callback(mPlayback, &PulseAudioDevice::OnXrun, this);
  pa_stream_set_buffer_attr_callback(mPlayback, &PulseAudioDevice::OnPlaybackAttributes, this);
  if (pa_stream_connect_playback(mPlayback, output.name.c_str(), &playback, flags, nullptr, nullptr) < 0)
    return error = std::string("PulseAudio: ") + pa_strerror(pa_context_errno(mConnection->Context())), false;

  if (mInfo.inputs > 0) {
    const DeviceEntry& input = list.devices[static_cast<std::size_t>(choice.input)];
    const std::size_t inBytes = frames * FrameBytes(mInfo.inputs);
    mQueueCapacity = kQueueBuffers * frames;
    mInputQueue.assign(mQueueCapacity * static_cast<std::size_t>(mInfo.inputs), 0.0f);
    mQueueRead = mQueued = 0;
    mPriming = true;
    mIn.assign(frames * static_cast<std::size_t>(mInfo.inputs), 0.0);
    pa_buffer_attr record{};
    record.maxlength = kServerDefault;
    record.fragsize = static_cast<std::uint32_t>(inBytes);
    record.tlength = record.prebuf = record.minreq = kServerDefault;
    std::string why;
    if ((mRecord = NewStream("record", mInfo.inputs, why))) {
      pa_stream_set_read_callback(mRecord, &PulseAudioDevice::OnReadable, this);
      pa_stream_set_overflow_callback(mRecord, &PulseAudioDevice::OnXrun, this);
      if (pa_stream_connect_record(mRecord, input.name.c_str(), &record, flags) < 0) ReleaseStream(mRecord);
    }
    if (!mRecord) PlayOutputOnly(input);
  }

  const auto settled = [this] {
    const auto ready = [](pa_stream* s) { return !s || pa_stream_get_state(s) == PA_STREAM_READY; };
    const auto broken = [](pa_stream* s) { return s && !PA_STREAM_IS_GOOD(pa_stream_get_state(s)); };
    return (ready(mPlayback) && ready(mRecord)) || broken(mPlayback) || broken(mRecord) || mConnection->Lost();
  };
  if (!mConnection->WaitFor(settled)) return error = "PulseAudio server not answering", false;
  if (pa_stream_get_state(mPlayback) != PA_STREAM_READY)
    return error = "PulseAudio cannot play through " + DescribeDevice(output), false;
  OnPlaybackAttributes(mPlayback, this);
  if (mRecord && pa_stream_get_state(mRecord) != PA_STREAM_READY) {
    ReleaseStream(mRecord);
    PlayOutputOnly(list.devices[static_cast<std::size_t>(choice.input)]);
  }
  mStreamLost = false;
  return true;
}

// Never silently: the input chosen did not open.
void PulseAudioDevice::PlayOutputOnly(const DeviceEntry& input) {
  std::fprintf(stderr, "audio: input %s did not open; playing output only\n",
               PrintableText(DescribeDevice(input)).c_str());
  mInfo.inputs = 0;
  mInfo.inputName.clear();
}

pa_stream* PulseAudioDevice::NewStream(const char* role, int channels, std::string& error) {
  pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(mInfo.sampleRate),
                      static_cast<std::uint8_t>(channels)};
  pa_channel_map map;
  pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
  pa_stream* stream = pa_stream_new(mConnection->Context(), kStreamName, &spec, &map);
  if (!stream) {
    error = std::string("PulseAudio cannot make a ") + role +
            " stream: " + pa_strerror(pa_context_errno(mConnection->Context()));
    return nullptr;
  }
  pa_stream_set_state_callback(stream, &PulseAudioDevice::OnStreamState, this);
  return stream;
}

// Lock held. Nothing of the stream calls back once it is let go.
void PulseAudioDevice::ReleaseStream(pa_stream*& stream) {
  if (!stream) return;
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  pa_stream_set_write_callback(stream, nullptr, nullptr);
  pa_stream_set_read_callback(stream, nullptr, nullptr);
  pa_stream_set_underflow_callback(stream, nullptr, nullptr);
  pa_stream_set_overflow_callback(stream, nullptr, nullptr);
  pa_stream_set_buffer_attr_callback(stream, nullptr, nullptr);
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  stream = nullptr;
}

bool PulseAudioDevice::Start(std::string& error) {
  if (!mPlayback) return error = "PulseAudio: no stream open", false;
  PulseConnection::LoopLock lock(*mConnection);
  pa_mainloop_api_once(mConnection->Loop().Api(), &RaiseToRealTime, nullptr);
  mRunning = true;
  SetCorked(false);
  return true;
}

void PulseAudioDevice::Abort() {
  if (!mPlayback || !mRunning) return;
  PulseConnection::LoopLock lock(*mConnection);
  mRunning = false;
  SetCorked(true);
}

// Lock held. Asked, not waited for: the playback stream fills once the server has it running.
void PulseAudioDevice::SetCorked(bool corked) {
  const int cork = corked ? 1 : 0;
  if (mRecord)
    if (pa_operation* op = pa_stream_cork(mRecord, cork, nullptr, nullptr)) pa_operation_unref(op);
  if (pa_operation* op = pa_stream_cork(mPlayback, cork, corked ? nullptr : &PulseAudioDevice::OnUncorked, this))
    pa_operation_unref(op);
}

void PulseAudioDevice::Close() {
  if (!mConnection) return;
  {
    PulseConnection::LoopLock lock(*mConnection);
    mRunning = false;
    ReleaseStream(mRecord);
    ReleaseStream(mPlayback);
    if (mPumpDue) mConnection->Loop().Api()->defer_free(mPumpDue);
    mPumpDue = nullptr;
  }
  mConnection.reset();
  ReportXruns(mXruns.exchange(0));
}

bool PulseAudioDevice::IsRunning() const { return mRunning && !Failed(); }

bool PulseAudioDevice::Failed() const { return mStreamLost || (mConnection && mConnection->Lost()); }

std::string PulseAudioDevice::WhyLost() const {
  if (mConnection && mConnection->Lost()) return "PulseAudio server stopped (connection lost)";
  if (mStreamLost) return Name() + " went away";
  return Name() + " delivers no buffers (server not answering)";
}

void PulseAudioDevice::Abandon() {
  mAbandoned = true;
  // A callback already past the check finishes first (microseconds: it never waits on anything).
  while (mInCallback) std::this_thread::yield();
}

void PulseAudioDevice::OnStreamState(pa_stream* stream, void* self) {
  auto* device = static_cast<PulseAudioDevice*>(self);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) device->mStreamLost = true;
  device->mConnection->Loop().Signal();
}

void PulseAudioDevice::OnXrun(pa_stream*, void* self) {
  // Playback stopped on purpose runs dry before the server takes the stop: no loss.
  auto* device = static_cast<PulseAudioDevice*>(self);
  if (device->mRunning) device->mXruns.fetch_add(1, std::memory_order_relaxed);
}

// What playback asked for before the stop is still due: no new request comes for it.
void PulseAudioDevice::OnUncorked(pa_stream* stream, int, void* self) {
  auto* device = static_cast<PulseAudioDevice*>(self);
  const std::size_t writable = pa_stream_writable_size(stream);
  device->mWritableBytes = writable == static_cast<std::size_t>(-1) ? 0 : writable;
  device->PumpSoon();
}

// At Open, and when the server grants other attributes (the stream moved to another device).
void PulseAudioDevice::OnPlaybackAttributes(pa_stream* stream, void* self) {
  auto* device = static_cast<PulseAudioDevice*>(self);
  const std::size_t frameBytes = FrameBytes(device->mInfo.outputs);
  const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream);
  device->mWriteUnitBytes = granted ? PlaybackWriteUnit(*granted, device->mBufferBytes, frameBytes) : frameBytes;
}

void PulseAudioDevice::OnWritable(pa_stream*, std::size_t bytes, void* self) {
  auto* device = static_cast<PulseAudioDevice*>(self);
  device->mWritableBytes = bytes;
  device->PumpSoon();
}

// Input waits in the stream until the next request takes it: what is read is handed back to the
// server, and a message to the server wakes it (a costly system call on a virtual machine), once
// for all that is sent in one wake-up of ours. Taken with the request, one wake-up of the server
// a request; taken as it comes, one more a buffer.
void PulseAudioDevice::OnReadable(pa_stream*, std::size_t bytes, void* self) {
  static_cast<PulseAudioDevice*>(self)->mReadableBytes = bytes;
}

// Requests that came in one wake-up are all dispatched before the loop's deferred events run:
// the plug-in is called once for them, and the server is written to once.
void PulseAudioDevice::PumpSoon() { mConnection->Loop().Api()->defer_enable(mPumpDue, 1); }

void PulseAudioDevice::OnPumpDue(pa_mainloop_api* api, pa_defer_event* event, void* self) {
  api->defer_enable(event, 0);
  static_cast<PulseAudioDevice*>(self)->Pump();
}

// Everything the record stream has received so far into the queue.
void PulseAudioDevice::ReadInput() {
  const void* data = nullptr;
  std::size_t bytes = 0;
  while (mReadableBytes > 0 && pa_stream_peek(mRecord, &data, &bytes) == 0 && bytes > 0) {
    // No data with a size is a hole in the stream: nothing to keep.
    if (data) QueueInput(static_cast<const float*>(data), bytes / FrameBytes(mInfo.inputs));
    pa_stream_drop(mRecord);
    mReadableBytes -= std::min(bytes, mReadableBytes);
  }
}

void PulseAudioDevice::QueueInput(const float* samples, std::size_t frames) {
  const auto channels = static_cast<std::size_t>(mInfo.inputs);
  for (std::size_t f = 0; f < frames; ++f) {
    if (mQueued == mQueueCapacity) {
      mQueueRead = (mQueueRead + 1) % mQueueCapacity;
      --mQueued;
    }
    const std::size_t at = (mQueueRead + mQueued) % mQueueCapacity;
    std::copy_n(samples + f * channels, channels, mInputQueue.begin() + static_cast<std::ptrdiff_t>(at * channels));
    ++mQueued;
  }
  if (mPriming && mQueued >= kPrimedBuffers * static_cast<std::size_t>(mInfo.bufferFrames)) mPriming = false;
}

// Judged once playback has taken all it asked for: after a stall the server sends the input it
// kept back just ahead of the requests that take it, and that is no excess.
void PulseAudioDevice::TrimInput() {
  const auto buffer = static_cast<std::size_t>(mInfo.bufferFrames);
  if (mQueued <= kMostQueuedBuffers * buffer) return;
  const std::size_t keep = kPrimedBuffers * buffer;
  mQueueRead = (mQueueRead + mQueued - keep) % mQueueCapacity;
  mQueued = keep;
  mXruns.fetch_add(1, std::memory_order_relaxed);
}

// `frames` of input into mIn, non-interleaved; silence while the queue is priming, and for what
// has not come (input ran dry: an xrun, and the delay grows by the gap until the queue is trimmed).
void PulseAudioDevice::TakeInput(std::size_t frames) {
  const auto channels = static_cast<std::size_t>(mInfo.inputs);
  const std::size_t have = mPriming ? 0 : std::min(frames, mQueued);
  for (std::size_t f = 0; f < frames; ++f) {
    const float* frame = mInputQueue.data() + ((mQueueRead + f) % mQueueCapacity) * channels;
    for (std::size_t c = 0; c < channels; ++c) mIn[c * frames + f] = f < have ? frame[c] : 0.0;
  }
  mQueueRead = (mQueueRead + have) % mQueueCapacity;
  mQueued -= have;
  if (have < frames && !mPriming) mXruns.fetch_add(1, std::memory_order_relaxed);
}

// Fills what the server asks for, in write units of at most a buffer, one call of the plug-in
// each, with the input received so far: a request and a fragment that the server sent together
// are taken in order.
void PulseAudioDevice::Pump() {
  mInCallback = true;
  if (mRecord) ReadInput();
  const std::size_t frameBytes = FrameBytes(mInfo.outputs);
  const auto channels = static_cast<std::size_t>(mInfo.outputs);
  while (mRunning && !mAbandoned && mWritableBytes >= mWriteUnitBytes) {
    const std::size_t frames = std::min(mWritableBytes, mBufferBytes) / frameBytes;
    mWritableBytes -= frames * frameBytes;
    if (mRecord) TakeInput(frames);
    mCallback(mRecord ? mIn.data() : nullptr, mOut.data(), static_cast<int>(frames));
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t c = 0; c < channels; ++c)
        mOutFrames[f * channels + c] = static_cast<float>(mOut[c * frames + f]);
    if (pa_stream_write(mPlayback, mOutFrames.data(), frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
  }
  if (mRecord) TrimInput();
  mInCallback = false;
}

std::string PulseAudioDevice::ListDevices() {
  std::string text = "audio pulse:";
  PulseConnection connection;
  std::string error;
  DeviceList list;
  bool read = connection.Connect(error);
  if (read) {
    PulseConnection::LoopLock lock(connection);
    read = connection.ReadDevices(list, error);
  }
  if (!read) return text + " " + error + "\n";
  if (list.devices.empty()) return text + " no devices\n";
  text += "\n";
  for (const DeviceEntry& device : list.devices) {
    const bool isDefault = device.name == (device.inputs > 0 ? list.defaultInput : list.defaultOutput);
    text += "  \"" + PrintableText(device.name) + "\" \"" + PrintableText(device.description) + "\" in " +
            std::to_string(device.inputs) + ", out " + std::to_string(device.outputs) + ", preferred " +
            std::to_string(device.sampleRate) + " Hz" + (isDefault ? ", default" : "") + "\n";
  }
  return text;
}

}  // namespace iplug
