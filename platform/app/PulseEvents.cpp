/*
 * Keeps the descriptors, timers and deferred calls that libpulse registers through a table of
 * function pointers, and dispatches them when the loop asks. The static functions add, change or
 * free events from libpulse's side; the Run, List and Sweep methods serve the loop's side, and
 * both work on the same three lists. A freed event is only marked dead, so pointers held during a
 * dispatch stay valid until Sweep erases it between rounds. Each poll needs ListFds first and then
 * RunIo with the matching results. Changes that could make a running poll out of date are passed
 * to the owner's callback.
 */
#include "platform/app/PulseEvents.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

// The library's event types are opaque to it: each loop defines them.
struct pa_io_event {
  iplug::PulseEvents* owner;
  int fd;
  pa_io_event_flags_t events;
  pa_io_event_cb_t callback;
  void* userdata;
  pa_io_event_destroy_cb_t destroy = nullptr;
  bool dead = false;
};

struct pa_time_event {
  iplug::PulseEvents* owner;
  bool enabled;
  timeval when;
  pa_time_event_cb_t callback;
  void* userdata;
  pa_time_event_destroy_cb_t destroy = nullptr;
  bool dead = false;
};

struct pa_defer_event {
  iplug::PulseEvents* owner;
  bool enabled;
  pa_defer_event_cb_t callback;
  void* userdata;
  pa_defer_event_destroy_cb_t destroy = nullptr;
  bool dead = false;
};

namespace iplug {
namespace {

// poll reports POLLHUP and POLLERR even when they were not asked for, so an event may hear of them
// regardless of its mask.
short ToPoll(pa_io_event_flags_t events) {
  return static_cast<short>(
      ((events & PA_IO_EVENT_INPUT) ? POLLIN : 0) | ((events & PA_IO_EVENT_OUTPUT) ? POLLOUT : 0) |
      ((events & PA_IO_EVENT_HANGUP) ? POLLHUP : 0) | ((events & PA_IO_EVENT_ERROR) ? POLLERR : 0));
}

// POLLNVAL, a descriptor that is not open, has no flag of its own in libpulse and is passed on as
// an error.
pa_io_event_flags_t FromPoll(short revents) {
  return static_cast<pa_io_event_flags_t>(
      ((revents & POLLIN) ? PA_IO_EVENT_INPUT : 0) | ((revents & POLLOUT) ? PA_IO_EVENT_OUTPUT : 0) |
      ((revents & POLLHUP) ? PA_IO_EVENT_HANGUP : 0) | ((revents & (POLLERR | POLLNVAL)) ? PA_IO_EVENT_ERROR : 0));
}

// Gives timers and Now one unit on one clock: 5 s and 250000 µs become 5250000 µs.
std::chrono::microseconds SinceEpoch(const timeval& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
}

std::chrono::microseconds Now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

// Calls the destroy callback once, when the event is freed or its loop goes.
template <class Event>
void Retire(Event* event) {
  // Marked before the callback runs, so the dispatch loops already skip the event; its memory
  // stays until EraseDead.
  event->dead = true;
  if (event->destroy) event->destroy(event->owner->Api(), event, event->userdata);
  event->destroy = nullptr;
}

template <class Event>
void EraseDead(std::vector<std::unique_ptr<Event>>& events) {
  events.erase(std::remove_if(events.begin(), events.end(), [](const auto& event) { return event->dead; }),
               events.end());
}

template <class Event>
void RetireAll(std::vector<std::unique_ptr<Event>>& events) {
  for (auto& event : events)
    if (!event->dead) Retire(event.get());
}

}  // namespace

PulseEvents::PulseEvents(Changed changed, void* context) : mChanged(changed), mContext(context) {
  // Of() gets the object back from this pointer when libpulse calls in with nothing but the table.
  mApi.userdata = this;
  mApi.io_new = &IoNew;
  mApi.io_enable = &IoEnable;
  mApi.io_free = &IoFree;
  mApi.io_set_destroy = &IoSetDestroy;
  mApi.time_new = &TimeNew;
  mApi.time_restart = &TimeRestart;
  mApi.time_free = &TimeFree;
  mApi.time_set_destroy = &TimeSetDestroy;
  mApi.defer_new = &DeferNew;
  mApi.defer_enable = &DeferEnable;
  mApi.defer_free = &DeferFree;
  mApi.defer_set_destroy = &DeferSetDestroy;
  mApi.quit = &Quit;
}

// The lists and the table are still whole here, so the destroy callbacks get a usable api pointer.
// Events already freed have had their callback and are passed over.
PulseEvents::~PulseEvents() {
  RetireAll(mIo);
  RetireAll(mTimers);
  RetireAll(mDefers);
}

void PulseEvents::RunDefers() {
  // By index: a callback may add events, and an event added now waits for the next round.
  for (std::size_t i = 0, count = mDefers.size(); i < count; ++i) {
    // The events are held by unique_ptr, so this address stays good even if a callback's new event
    // makes the vector move its elements.
    pa_defer_event* event = mDefers[i].get();
    if (!event->dead && event->enabled) event->callback(&mApi, event, event->userdata);
  }
}

int PulseEvents::MsToNextTimer() const {
  bool any = false;
  std::chrono::microseconds first{};
  for (const auto& timer : mTimers) {
    if (timer->dead || !timer->enabled) continue;
    const std::chrono::microseconds when = SinceEpoch(timer->when);
    if (!any || when < first) first = when;
    any = true;
  }
  if (!any) return -1;
  const std::chrono::microseconds left = first - Now();
  if (left.count() <= 0) return 0;
  // Rounded up, so that poll does not return just before the timer is due and spin: 1500 µs left
  // gives 2 ms, where 1 ms would wake the loop with nothing to run.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void PulseEvents::RunDueTimers() {
  const std::chrono::microseconds now = Now();
  for (std::size_t i = 0, count = mTimers.size(); i < count; ++i) {
    pa_time_event* timer = mTimers[i].get();
    if (timer->dead || !timer->enabled || SinceEpoch(timer->when) > now) continue;
    // Timers fire once. Disarmed before the callback, so that a TimeRestart made inside it stays
    // in force.
    timer->enabled = false;
    const timeval when = timer->when;  // the callback may set the next one
    timer->callback(&mApi, timer, &when, timer->userdata);
  }
}

void PulseEvents::ListFds(std::vector<pollfd>& fds) {
  // Rebuilt in step with the entries added to fds. The caller may have entries of its own in
  // front, so RunIo must be handed a pointer to the first one added here.
  mPolled.clear();
  for (const auto& event : mIo) {
    if (event->dead) continue;
    fds.push_back(pollfd{event->fd, ToPoll(event->events), 0});
    mPolled.push_back(event.get());
  }
}

void PulseEvents::RunIo(const pollfd* polled) {
  for (std::size_t i = 0; i < mPolled.size(); ++i) {
    pa_io_event* event = mPolled[i];
    // An earlier callback in this same pass may have freed this event, so the dead mark is checked
    // again.
    if (event->dead || !polled[i].revents) continue;
    event->callback(&mApi, event, event->fd, FromPoll(polled[i].revents), event->userdata);
  }
}

void PulseEvents::Sweep() {
  if (!mSweepDue) return;
  mSweepDue = false;
  EraseDead(mIo);
  EraseDead(mTimers);
  EraseDead(mDefers);
}

pa_io_event* PulseEvents::IoNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events, pa_io_event_cb_t callback,
                                void* userdata) {
  PulseEvents& self = Of(api);
  // The fields not listed keep their defaults: no destroy callback and not dead.
  self.mIo.push_back(std::make_unique<pa_io_event>(pa_io_event{&self, fd, events, callback, userdata}));
  self.mChanged(self.mContext);
  return self.mIo.back().get();
}

void PulseEvents::IoEnable(pa_io_event* event, pa_io_event_flags_t events) {
  event->events = events;
  event->owner->mChanged(event->owner->mContext);
}

void PulseEvents::IoFree(pa_io_event* event) {
  Retire(event);
  event->owner->mSweepDue = true;
  // Ends a poll that another thread's free has left watching this descriptor.
  event->owner->mChanged(event->owner->mContext);
}

void PulseEvents::IoSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t callback) { event->destroy = callback; }

pa_time_event* PulseEvents::TimeNew(pa_mainloop_api* api, const struct timeval* when, pa_time_event_cb_t callback,
                                    void* userdata) {
  PulseEvents& self = Of(api);
  // A null time makes a timer that is not armed until TimeRestart gives it one.
  self.mTimers.push_back(std::make_unique<pa_time_event>(
      pa_time_event{&self, when != nullptr, when ? *when : timeval{}, callback, userdata}));
  self.mChanged(self.mContext);
  return self.mTimers.back().get();
}

void PulseEvents::TimeRestart(pa_time_event* event, const struct timeval* when) {
  event->enabled = when != nullptr;
  if (when) event->when = *when;
  event->owner->mChanged(event->owner->mContext);
}

// No change is announced: at worst the poll ends at the old time, and RunDueTimers skips the dead
// timer.
void PulseEvents::TimeFree(pa_time_event* event) {
  Retire(event);
  event->owner->mSweepDue = true;
}

void PulseEvents::TimeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t callback) {
  event->destroy = callback;
}

pa_defer_event* PulseEvents::DeferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata) {
  PulseEvents& self = Of(api);
  self.mDefers.push_back(std::make_unique<pa_defer_event>(pa_defer_event{&self, true, callback, userdata}));
  ++self.mEnabledDefers;
  self.mChanged(self.mContext);
  return self.mDefers.back().get();
}

void PulseEvents::DeferEnable(pa_defer_event* event, int enable) {
  // Repeated calls must not move the count. Enabling twice and disabling once would leave it at 1,
  // and the loop would go round for deferred calls without ever polling.
  if (event->enabled == (enable != 0)) return;
  event->enabled = enable != 0;
  event->owner->mEnabledDefers += event->enabled ? 1 : -1;
  if (event->enabled) event->owner->mChanged(event->owner->mContext);
}

void PulseEvents::DeferFree(pa_defer_event* event) {
  // Takes an enabled event out of the count first; otherwise DeferPending would stay true for an
  // event that no longer runs.
  DeferEnable(event, 0);
  Retire(event);
  event->owner->mSweepDue = true;
}

void PulseEvents::DeferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t callback) {
  event->destroy = callback;
}

// The loop ends with its owner; libpulse never asks a loop it did not make to quit.
void PulseEvents::Quit(pa_mainloop_api*, int) {}

}  // namespace iplug
