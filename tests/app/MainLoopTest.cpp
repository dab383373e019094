/*
 * Exercises the main loop's timers, posted tasks, quitting and wake-up hook. The timer tests
 * replace both the clock and the wait, so time passes only as the loop asks for it and the results
 * do not depend on the machine's speed. The threading tests use real threads and check that work
 * posted elsewhere runs on the thread inside Run, and that a post or a quit request ends a wait
 * through the installed waker.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/MainLoop.h"

namespace {
using namespace std::chrono_literals;
using iplug::MainLoop;

// A loop on a clock that only moves when the loop waits: each wait jumps to the deadline.
struct FakeClockLoop {
  MainLoop::Clock::time_point now{};
  // The lambdas hold this object's address, so it must not be copied or moved once the loop
  // exists. Taking the maximum keeps a deadline already past from turning the clock back.
  MainLoop loop{[this] { return now; },
                [this](MainLoop::Clock::time_point deadline) { now = std::max(now, deadline); }};
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  }
};

TEST(MainLoop, TimersFireOnTheirPeriodsInDeadlineOrder) {
  FakeClockLoop f;
  std::vector<std::string> log;
  f.loop.AddTimer(20ms, [&] { log.push_back("idle@" + std::to_string(f.Elapsed().count())); });
  f.loop.AddTimer(16ms, [&] { log.push_back("driver@" + std::to_string(f.Elapsed().count())); });
  while (f.Elapsed() < 41ms) f.loop.RunOnce();
  // Deadlines 16 and 32 interleave with 20 and 40 by time, although the 20 ms timer was added
  // first.
  EXPECT_EQ(log, (std::vector<std::string>{"driver@16", "idle@20", "driver@32", "idle@40"}));
}

TEST(MainLoop, NestedPassSkipsTimersThatMustNotRunThere) {
  FakeClockLoop f;
  int idle = 0, frame = 0;
  f.loop.AddTimer(
      20ms, [&] { ++idle; }, /*runsWhenNested=*/false);
  f.loop.AddTimer(10ms, [&] { ++frame; });
  while (f.Elapsed() < 100ms) f.loop.RunOnce(/*nested=*/true);
  EXPECT_EQ(idle, 0);
  // Firings at 10, 20 up to 90 ms make nine; whether the one at 100 ms still runs before the loop
  // ends is left open.
  EXPECT_GE(frame, 9);
}

TEST(MainLoop, TimerCanRemoveItselfAndAddAnother) {
  FakeClockLoop f;
  int first = 0, second = 0;
  MainLoop::TimerId id = 0;
  // The callback captures id by reference because its value is known only after AddTimer returns;
  // a copy would still hold 0.
  id = f.loop.AddTimer(5ms, [&] {
    ++first;
    f.loop.RemoveTimer(id);
    f.loop.AddTimer(5ms, [&] { ++second; });
  });
  while (f.Elapsed() < 30ms) f.loop.RunOnce();
  EXPECT_EQ(first, 1);
  // Added at 5 ms, the second timer is due at 10, 15, 20 and 25 ms, and perhaps once more at 30.
  EXPECT_GE(second, 4);
}

TEST(MainLoop, PostedTasksFromOtherThreadsRunOnTheLoopThread) {
  MainLoop loop;
  const auto loopThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread poster([&] {
    // The post and the quit request may both arrive before Run starts, and the task must be run
    // even then.
    loop.Post([&] { ranOn = std::this_thread::get_id(); });
    loop.RequestQuit();
  });
  loop.Run();
  poster.join();
  EXPECT_EQ(ranOn, loopThread);
  EXPECT_TRUE(loop.QuitRequested());
}

// A window system's wait: blocks until woken, however far away the deadline is (a long timeout
// only keeps a broken wake from hanging the suite).
struct WakeableWaiter {
  std::mutex mutex;
  std::condition_variable cv;
  // The flag remembers a wake that comes before the wait, which a bare notification would lose.
  bool woken = false;

  void Wait() {
    std::unique_lock lock(mutex);
    cv.wait_for(lock, 10s, [this] { return woken; });
    woken = false;
  }
  void Wake() {
    std::lock_guard lock(mutex);
    woken = true;
    cv.notify_one();
  }
};

TEST(MainLoop, PostAndQuitFromAnotherThreadWakeTheWaiterAtOnce) {
  WakeableWaiter waiter;
  MainLoop loop([] { return MainLoop::Clock::now(); }, [&](MainLoop::Clock::time_point) { waiter.Wait(); });
  loop.SetWaker([&] { waiter.Wake(); });
  bool ran = false;
  const auto start = MainLoop::Clock::now();
  std::thread worker([&] {
    // The pauses give the loop time to be blocked in its wait, first before the post and then
    // before the quit.
    std::this_thread::sleep_for(20ms);
    loop.Post([&] { ran = true; });
    std::this_thread::sleep_for(20ms);
    loop.RequestQuit();
  });
  loop.Run();
  worker.join();
  EXPECT_TRUE(ran);
  // The limit lies well under the waiter's 10 s timeout, so a wait that merely timed out is told
  // apart from one that was woken.
  EXPECT_LT(MainLoop::Clock::now() - start, 5s) << "a post or quit did not end the wait";
}

TEST(MainLoop, ReplacedWakerIsNoLongerCalled) {
  MainLoop loop;
  int wakes = 0;
  loop.SetWaker([&] { ++wakes; });
  loop.Post([] {});
  loop.SetWaker(nullptr);
  loop.Post([] {});
  loop.RequestQuit();
  // Just the first post had a waker installed; the second post and the quit request find none.
  EXPECT_EQ(wakes, 1);
}

}  // namespace
