/*
 * Drives PulseEvents, an implementation of PulseAudio's main-loop interface, without a loop
 * thread. Events are made, changed and freed through the pa_mainloop_api table as the library does
 * it, and the tests then call the dispatch steps themselves: list descriptors, poll, run I/O,
 * timers and deferred calls, sweep. Counters in the fixture record callbacks, destroy notices and
 * changes that a sleeping loop would have to hear of. Events may be freed inside their own
 * callback, and their destroy notice must come exactly once.
 */
#include "platform/app/PulseEvents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {
using iplug::PulseEvents;

// Gives a wall-clock time as the seconds and microseconds that timer events take; a negative
// offset lies in the past. For example, 1'500'000 microseconds split into 1 second and 500'000
// microseconds.
timeval WallClockIn(std::chrono::milliseconds from) {
  const auto at = std::chrono::system_clock::now() + from;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  return timeval{static_cast<time_t>(us / 1'000'000), static_cast<suseconds_t>(us % 1'000'000)};
}

// The events of one loop, dispatched by hand as the loop's thread would, with counters for what
// the library's callbacks saw.
class PulseEventsTest : public ::testing::Test {
 protected:
  PulseEvents events{&PulseEventsTest::OnChanged, this};
  // Must stay declared after events, since members are initialised in the order of declaration.
  pa_mainloop_api* api = events.Api();
  int changes = 0, calls = 0, destroyed = 0;
  pa_io_event_flags_t seen = PA_IO_EVENT_NULL;
  bool freeInCallback = false;

  static void OnChanged(void* self) { ++static_cast<PulseEventsTest*>(self)->changes; }
  static PulseEventsTest& Of(void* self) { return *static_cast<PulseEventsTest*>(self); }

  static void OnIo(pa_mainloop_api* api, pa_io_event* event, int, pa_io_event_flags_t flags, void* self) {
    Of(self).seen = flags;
    ++Of(self).calls;
    // The free happens while the event is being dispatched, so the dispatcher must not lose its
    // place or touch a dead entry.
    if (Of(self).freeInCallback) api->io_free(event);
  }
  static void OnTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) { ++Of(self).calls; }
  static void OnDefer(pa_mainloop_api* api, pa_defer_event* event, void* self) {
    ++Of(self).calls;
    if (Of(self).freeInCallback) api->defer_free(event);
  }
  static void OnIoDestroyed(pa_mainloop_api*, pa_io_event*, void* self) { ++Of(self).destroyed; }
  static void OnDeferDestroyed(pa_mainloop_api*, pa_defer_event*, void* self) { ++Of(self).destroyed; }

  // One round of polling without waiting; returns how many descriptors were listed.
  std::size_t PollOnce() {
    // The same array goes through all three steps: ListFds fills in what to watch, poll writes
    // what it found, and RunIo reads that back.
    std::vector<pollfd> fds;
    events.ListFds(fds);
    if (!fds.empty()) poll(fds.data(), fds.size(), 0);
    events.RunIo(fds.data());
    return fds.size();
  }
};

TEST_F(PulseEventsTest, ADescriptorIsCalledWithWhatPollFoundUntilItIsFreed) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  pa_io_event* event = api->io_new(api, fds[0], PA_IO_EVENT_INPUT, &OnIo, this);
  api->io_set_destroy(event, &OnIoDestroyed);
  EXPECT_EQ(changes, 1);  // a new descriptor: a loop polling without it must look again

  EXPECT_EQ(PollOnce(), 1u);
  EXPECT_EQ(calls, 0);  // nothing to read yet
  ASSERT_EQ(write(fds[1], "m", 1), 1);
  freeInCallback = true;
  PollOnce();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, PA_IO_EVENT_INPUT);
  EXPECT_EQ(destroyed, 1);    // freed in its own callback: told at once...
  EXPECT_EQ(PollOnce(), 0u);  // ...and never polled or called again, swept or not
  events.Sweep();
  EXPECT_EQ(PollOnce(), 0u);
  EXPECT_EQ(calls, 1);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(PulseEventsTest, ATimerFiresOnceWhenDueAndRestartsOnRequest) {
  pa_time_event* timer = api->time_new(api, nullptr, &OnTimer, this);
  EXPECT_EQ(events.MsToNextTimer(), -1);  // made without a time: not set

  const timeval inAnHour = WallClockIn(std::chrono::hours(1));
  api->time_restart(timer, &inAnHour);
  // The tolerance of 1,000 ms allows for time passing between the two clock readings.
  EXPECT_NEAR(events.MsToNextTimer(), 3'600'000, 1'000);
  events.RunDueTimers();
  EXPECT_EQ(calls, 0);

  const timeval past = WallClockIn(std::chrono::milliseconds(-5));
  api->time_restart(timer, &past);
  EXPECT_EQ(events.MsToNextTimer(), 0);
  events.RunDueTimers();
  // The second run must find nothing due, since a timer that has fired stays unset until it is
  // restarted.
  events.RunDueTimers();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events.MsToNextTimer(), -1);
  api->time_free(timer);
}

TEST_F(PulseEventsTest, ADeferredCallRunsEachRoundWhileEnabled) {
  pa_defer_event* defer = api->defer_new(api, &OnDefer, this);
  api->defer_set_destroy(defer, &OnDeferDestroyed);
  EXPECT_TRUE(events.DeferPending());  // made enabled, as the library expects
  events.RunDefers();
  events.RunDefers();
  EXPECT_EQ(calls, 2);

  // Creating the event may already have counted as a change, so the checks below compare with this
  // value, not with zero.
  const int changesBefore = changes;
  api->defer_enable(defer, 0);
  EXPECT_FALSE(events.DeferPending());
  EXPECT_EQ(changes, changesBefore);  // nothing to wake the loop for
  events.RunDefers();
  EXPECT_EQ(calls, 2);

  api->defer_enable(defer, 1);
  EXPECT_EQ(changes, changesBefore + 1);
  // The third call frees the event from inside itself, after which nothing is pending and one
  // destroy notice has come.
  freeInCallback = true;
  events.RunDefers();
  EXPECT_FALSE(events.DeferPending());
  EXPECT_EQ(destroyed, 1);
}

TEST_F(PulseEventsTest, EventsStillAliveAreToldWhenTheLoopGoes) {
  // Made on the heap so that the test decides when it goes; api2 belongs to it and must not be
  // used after the delete.
  auto* loop = new PulseEvents(&PulseEventsTest::OnChanged, this);
  pa_mainloop_api* api2 = loop->Api();
  api2->defer_set_destroy(api2->defer_new(api2, &OnDefer, this), &OnDeferDestroyed);
  api2->io_set_destroy(api2->io_new(api2, 0, PA_IO_EVENT_NULL, &OnIo, this), &OnIoDestroyed);
  // This event is freed but not swept before the loop goes, so the loop may still hold it and must
  // not tell it twice.
  pa_io_event* freed = api2->io_new(api2, 0, PA_IO_EVENT_NULL, &OnIo, this);
  api2->io_set_destroy(freed, &OnIoDestroyed);
  api2->io_free(freed);
  EXPECT_EQ(destroyed, 1);
  delete loop;
  // One notice came from the explicit free, and the delete adds one for the deferred call and one
  // for the other I/O event.
  EXPECT_EQ(destroyed, 3);  // each once
}

}  // namespace
