/*
 * Connects to the user's PulseAudio server and turns its asynchronous answers into blocking calls.
 * Callbacks on the loop's thread store their result and signal; the calling thread sleeps in
 * WaitWithTimer, testing its condition after each wake-up until it holds or the time is up.
 * Connect has to succeed before ReadDevices, which the caller runs under a LoopLock.
 */
#include "platform/app/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace iplug {
namespace {

constexpr const char* kClientName = "Tawny Lark";

// Lives on the stack of WaitWithTimer, which frees the time event before returning, so OnTimer
// cannot reach it afterwards.
struct Timer {
  PulseLoop* loop;
  bool expired = false;
};

void OnTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* state) {
  auto* timer = static_cast<Timer*>(state);
  timer->expired = true;
  timer->loop->Signal();
}

// What the query callbacks fill, on the loop's thread.
struct DeviceReading {
  PulseLoop* loop;
  DeviceList* list;
};

DeviceEntry Entry(const char* name, const char* description, const pa_sample_spec& spec) {
  DeviceEntry entry;
  entry.name = name ? name : "";
  entry.description = description ? description : "";
  entry.sampleRate = static_cast<int>(spec.rate);
  return entry;
}

// A failed query comes with null info: the names stay as they were, but the waiter is still woken.
void OnServerInfo(pa_context*, const pa_server_info* info, void* state) {
  auto* reading = static_cast<DeviceReading*>(state);
  if (info) {
    reading->list->defaultInput = info->default_source_name ? info->default_source_name : "";
    reading->list->defaultOutput = info->default_sink_name ? info->default_sink_name : "";
  }
  reading->loop->Signal();
}

// Called once per sink with eol 0, then once more with eol nonzero for the end or an error, which
// adds no entry. The strings are copied because info lasts only for the call.
void OnSink(pa_context*, const pa_sink_info* info, int eol, void* state) {
  auto* reading = static_cast<DeviceReading*>(state);
  if (eol == 0 && info) {
    DeviceEntry entry = Entry(info->name, info->description, info->sample_spec);
    entry.outputs = info->sample_spec.channels;
    reading->list->devices.push_back(std::move(entry));
  }
  reading->loop->Signal();
}

void OnSource(pa_context*, const pa_source_info* info, int eol, void* state) {
  auto* reading = static_cast<DeviceReading*>(state);
  if (eol == 0 && info) {
    DeviceEntry entry = Entry(info->name, info->description, info->sample_spec);
    entry.inputs = info->sample_spec.channels;
    // A monitor source records what a sink plays; keeping the sink's name lets it be told from a
    // real input.
    if (info->monitor_of_sink != PA_INVALID_INDEX && info->monitor_of_sink_name)
      entry.monitorOf = info->monitor_of_sink_name;
    reading->list->devices.push_back(std::move(entry));
  }
  reading->loop->Signal();
}

}  // namespace

PulseConnection::PulseConnection() {
  if (mLoop.Valid()) mContext = pa_context_new(mLoop.Api(), kClientName);
}

// The state callback goes first, since disconnecting changes the state and would call back into an
// object being destroyed. The lock is released before the loop is stopped.
PulseConnection::~PulseConnection() {
  if (mContext) {
    LoopLock lock(*this);
    pa_context_set_state_callback(mContext, nullptr, nullptr);
    pa_context_disconnect(mContext);
    pa_context_unref(mContext);
  }
  mLoop.Stop();
}

bool PulseConnection::Connect(std::string& error) {
  if (!mContext) return error = "PulseAudio: out of memory", false;
  // Set before connecting, so that no state change is missed. The loop's thread does not run yet,
  // hence no lock until after Start.
  pa_context_set_state_callback(mContext, &PulseConnection::OnContextState, this);
  // Never start a server of our own: the user's is the one to play through.
  if (pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    error = "PulseAudio server not running";
    return false;
  }
  if (!mLoop.Start()) return error = "PulseAudio: cannot start its thread", false;
  LoopLock lock(*this);
  const auto settled = [this] {
    const pa_context_state_t state = pa_context_get_state(mContext);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  };
  if (!WaitFor(settled)) return error = "PulseAudio server not answering", false;
  if (pa_context_get_state(mContext) == PA_CONTEXT_READY) return true;
  error = "PulseAudio server not running";
  return false;
}

// Also runs when the first connection attempt fails, so mLost can be set before the context was
// ever ready.
void PulseConnection::OnContextState(pa_context* context, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) connection->mLost = true;
  connection->mLoop.Signal();
}

bool PulseConnection::WaitWithTimer(bool (*done)(void*), void* state, std::chrono::milliseconds limit) {
  Timer timer{&mLoop};
  const auto limitUs = static_cast<pa_usec_t>(std::chrono::microseconds(limit).count());
  pa_time_event* event = pa_context_rttime_new(mContext, pa_rtclock_now() + limitUs, &OnTimer, &timer);
  while (!done(state) && !timer.expired) mLoop.Wait();
  if (event) mLoop.Api()->time_free(event);
  // Asked once more, so that a condition met just as the timer expired still counts as success.
  return done(state);
}

// Takes over the operation's reference. On a timeout the operation is cancelled, so its callback
// cannot later write to a DeviceReading that has left the stack. An operation that ended by
// cancellation, as when the connection drops, gives false.
bool PulseConnection::Finish(pa_operation* operation) {
  if (!operation) return false;
  const bool ended = WaitFor([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
  const bool done = ended && pa_operation_get_state(operation) == PA_OPERATION_DONE;
  if (!ended) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return done;
}

bool PulseConnection::ReadDevices(DeviceList& list, std::string& error) {
  DeviceReading reading{&mLoop, &list};
  // Each query starts only after the one before it is done, so sinks precede sources in the list.
  // A failure skips the rest and leaves what was already read in the list.
  if (Finish(pa_context_get_server_info(mContext, &OnServerInfo, &reading)) &&
      Finish(pa_context_get_sink_info_list(mContext, &OnSink, &reading)) &&
      Finish(pa_context_get_source_info_list(mContext, &OnSource, &reading)))
    return true;
  error = Lost() ? "PulseAudio server stopped" : "PulseAudio server not answering";
  return false;
}

}  // namespace iplug
