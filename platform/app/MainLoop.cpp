#include "platform/app/MainLoop.h"

#include <algorithm>
#include <thread>

namespace iplug {
namespace {
volatile std::sig_atomic_t gQuitSignal = 0;
void OnQuitSignal(int) { gQuitSignal = 1; }

// Without a window there is nothing else to wait for; posted work is picked up at the
// next deadline, which is never further away than the longest wait below.
constexpr auto kLongestWait = std::chrono::milliseconds(20);
void SleepUntil(MainLoop::Clock::time_point deadline) {
  std::this_thread::sleep_until(std::min(deadline, MainLoop::Clock::now() + kLongestWait));
}
}  // namespace

MainLoop::MainLoop() : MainLoop([] { return Clock::now(); }, SleepUntil) {}

MainLoop::MainLoop(Now now, Waiter waiter) : mNow(std::move(now)), mWaiter(std::move(waiter)) {}

MainLoop::TimerId MainLoop::AddTimer(Clock::duration period, std::function<void()> tick, bool runsWhenNested) {
  const TimerId id = mNextId++;
  mTimers.push_back({id, period, mNow() + period, std::move(tick), runsWhenNested});
  return id;
}

void MainLoop::RemoveTimer(TimerId id) {
  // Marked rather than erased: a timer may remove itself or another one from its own tick.
  for (Timer& t : mTimers)
    if (t.id == id) t.tick = nullptr;
}

void MainLoop::Post(std::function<void()> task) {
  std::lock_guard lock(mPostedMutex);
  mPosted.push_back(std::move(task));
  if (mWaker) mWaker();
}

void MainLoop::RequestQuit() {
  Post([this] { mQuit = true; });
}

bool MainLoop::QuitRequested() const { return mQuit || QuitSignalled(); }

bool MainLoop::QuitSignalled() { return gQuitSignal != 0; }

void MainLoop::SetWaiter(Waiter waiter) { mWaiter = std::move(waiter); }

void MainLoop::SetWaker(Waker waker) {
  std::lock_guard lock(mPostedMutex);
  mWaker = std::move(waker);
}

void MainLoop::InstallQuitSignals() {
  // SIGHUP: the terminal closed. Like the others it ends the run with a fade and a save.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnQuitSignal);
}

void MainLoop::Run() {
  while (!QuitRequested()) RunOnce();
}

void MainLoop::RunOnce(bool nested) {
  RunPostedTasks();
  RunDueTimers(nested);
  RunPostedTasks();
  if (!QuitRequested()) mWaiter(NextDeadline(nested));
}

void MainLoop::RunDueTimers(bool nested) {
  const auto now = mNow();
  // Index loop: a tick may add timers, which may move the vector's storage.
  for (std::size_t i = 0; i < mTimers.size(); ++i) {
    if (!mTimers[i].tick || mTimers[i].due > now || (nested && !mTimers[i].runsWhenNested)) continue;
    // The next deadline follows the schedule, but a stalled loop does not fire a burst of
    // catch-up ticks.
    mTimers[i].due = std::max(mTimers[i].due + mTimers[i].period, now);
    auto tick = mTimers[i].tick;
    tick();
  }
  std::erase_if(mTimers, [](const Timer& t) { return !t.tick; });
}

void MainLoop::RunPostedTasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mPostedMutex);
    tasks.swap(mPosted);
  }
  for (auto& task : tasks) task();
}

MainLoop::Clock::time_point MainLoop::NextDeadline(bool nested) const {
  auto next = mNow() + kLongestWait;
  for (const Timer& t : mTimers)
    if (t.tick && (!nested || t.runsWhenNested)) next = std::min(next, t.due);
  {
    std::lock_guard lock(mPostedMutex);
    if (!mPosted.empty()) next = mNow();
  }
  return next;
}

}  // namespace iplug
