#include "platform/app/PulseLoop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/mainloop-api.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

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
  void TickEvery(std::chrono::nanoseconds period) {
    loop.Lock();
    loop.TickEvery(period);
    loop.Unlock();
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

TEST_F(PulseLoopTest, WhileTickingMessagesOfOnePeriodAreTakenInOneWakeUp) {
  TickEvery(500ms);
  // The first message wakes the loop out of its wait for the server; from then on it ticks, and
  // the four that follow within the period come in the tick after.
  for (int i = 0; i < 5; ++i) {
    Send();
    std::this_thread::sleep_for(5ms);
  }
  WaitForBytes(5);
  loop.Lock();
  EXPECT_EQ(bytes, 5);
  EXPECT_LE(wakeUps, 2);
  loop.Unlock();
}

TEST_F(PulseLoopTest, StoppedInTheMiddleOfATicksSleep) {
  TickEvery(std::chrono::hours(1));
  Send();
  WaitForBytes(1);
  loop.Stop();  // hangs here (the suite's limit) if the sleep cannot be ended
}

TEST_F(PulseLoopTest, NoLongerTickingEachMessageIsTakenAtOnce) {
  TickEvery(std::chrono::hours(1));
  Send();
  WaitForBytes(1);  // the loop now sleeps to its next tick, an hour away
  TickEvery(0ns);
  for (int i = 2; i <= 4; ++i) {
    Send();
    WaitForBytes(i);  // hangs here (the suite's limit) if the tick's sleep went on
  }
}

// A socket is read a message per call, as libpulse reads one: what waits on it is all taken in
// the same wake-up, not a message a tick.
TEST(PulseLoopSocketTest, ASocketIsReadToTheEndInOneWakeUp) {
  struct Reader {
    PulseLoop loop;
    std::vector<std::chrono::steady_clock::time_point> reads;  // under the loop's lock
  } reader;
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
  pa_mainloop_api* api = reader.loop.Api();
  pa_io_event* event = api->io_new(
      api, ends[0], PA_IO_EVENT_INPUT,
      [](pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* state) {
        auto* reader = static_cast<Reader*>(state);
        char byte;
        if (read(fd, &byte, 1) == 1) reader->reads.push_back(std::chrono::steady_clock::now());
        reader->loop.Signal();
      },
      &reader);
  ASSERT_TRUE(reader.loop.Start());
  reader.loop.Lock();
  reader.loop.TickEvery(500ms);
  reader.loop.Unlock();
  std::this_thread::sleep_for(100ms);  // past the first tick, which comes at once
  ASSERT_EQ(write(ends[1], "12345", 5), 5);
  reader.loop.Lock();
  while (reader.reads.size() < 5) reader.loop.Wait();
  EXPECT_LT(reader.reads.back() - reader.reads.front(), 250ms);  // a tick apart each, otherwise
  reader.loop.Unlock();
  reader.loop.Stop();
  api->io_free(event);
  close(ends[0]);
  close(ends[1]);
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
