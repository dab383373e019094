#include "platform/app/PulseLoop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/mainloop-api.h>
#include <unistd.h>

#include <chrono>

namespace {
using namespace std::chrono_literals;
using iplug::PulseLoop;

// A running loop watching a pipe, which stands in for the server's socket: each wake-up that
// finds bytes reads all of them.
class PulseLoopTest : public ::testing::Test {
 protected:
  PulseLoop loop;
  int fds[2] = {-1, -1};
  pa_io_event* event = nullptr;
  int wakeUps = 0, bytes = 0;  // under the loop's lock

  void SetUp() override {
    ASSERT_TRUE(loop.Valid());
    ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    pa_mainloop_api* api = loop.Api();
    event = api->io_new(api, fds[0], PA_IO_EVENT_INPUT, &PulseLoopTest::OnReadable, this);
    ASSERT_TRUE(loop.Start());
  }
  void TearDown() override {
    loop.Stop();
    if (event) loop.Api()->io_free(event);
    close(fds[0]);
    close(fds[1]);
  }
  void Send() { ASSERT_EQ(write(fds[1], "m", 1), 1); }
  void WaitForBytes(int count) {
    loop.Lock();
    while (bytes < count) loop.Wait();
    loop.Unlock();
  }
  static void OnReadable(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
    auto* test = static_cast<PulseLoopTest*>(self);
    ++test->wakeUps;
    char buffer[64];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) test->bytes += static_cast<int>(n);
    test->loop.Signal();
  }
};

TEST_F(PulseLoopTest, EachMessageIsTakenAsItComes) {
  for (int i = 1; i <= 3; ++i) {
    Send();
    WaitForBytes(i);  // hangs here (the suite's limit) if a message waits for the next one
  }
  loop.Lock();
  EXPECT_EQ(wakeUps, 3);
  loop.Unlock();
}

TEST_F(PulseLoopTest, StoppedWhileItWaitsForTheServer) {
  Send();
  WaitForBytes(1);
  loop.Stop();  // hangs here (the suite's limit) if the poll cannot be ended
}

// Another thread's change reaches a loop that polls with nothing to wake it: a call deferred to
// the loop's thread, a timer set by the waiting thread.
TEST_F(PulseLoopTest, AChangeFromAnotherThreadEndsTheLoopsPoll) {
  struct Seen {
    PulseLoop* loop;
    bool deferRan = false, timerFired = false;
  } seen{&loop};
  pa_mainloop_api* api = loop.Api();
  loop.Lock();
  api->defer_new(
      api,
      [](pa_mainloop_api* api, pa_defer_event* event, void* state) {
        static_cast<Seen*>(state)->deferRan = true;
        static_cast<Seen*>(state)->loop->Signal();
        api->defer_free(event);
      },
      &seen);
  while (!seen.deferRan) loop.Wait();  // hangs here (the suite's limit) if the poll went on

  const auto at = std::chrono::system_clock::now() + 10ms;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  const timeval when{static_cast<time_t>(us / 1'000'000), static_cast<suseconds_t>(us % 1'000'000)};
  pa_time_event* timer = api->time_new(
      api, &when,
      [](pa_mainloop_api*, pa_time_event*, const timeval*, void* state) {
        static_cast<Seen*>(state)->timerFired = true;
        static_cast<Seen*>(state)->loop->Signal();
      },
      &seen);
  while (!seen.timerFired) loop.Wait();
  api->time_free(timer);
  loop.Unlock();
}

}  // namespace
