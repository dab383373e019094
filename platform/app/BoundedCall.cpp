/*
 * Runs calls that may block on separate threads and counts those nobody waits for in
 * gCallsHanging, which CallsLeftHanging reads at quit.
 */
#include "platform/app/BoundedCall.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace iplug {
namespace {

// Bounds how late a change in giveUp is noticed, as nothing signals the condition variable for it.
constexpr auto kGiveUpCheckPeriod = std::chrono::milliseconds(10);

// Shared by the waiting thread and the worker, so that either may end first.
struct Completion {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool leftHanging = false;  // the waiter gave up
};

std::atomic<int> gCallsHanging{0};

}  // namespace

bool FinishesWithin(std::chrono::milliseconds limit, std::function<void()> work, const std::function<bool()>& giveUp) {
  auto completion = std::make_shared<Completion>();
  std::thread worker([completion, work = std::move(work)] {
    work();
    std::lock_guard lock(completion->mutex);
    completion->done = true;
    // Undoes the waiter's increment. Both sides decide under the mutex, so a call is either
    // finished in time or counted as hanging, never both.
    if (completion->leftHanging) --gCallsHanging;
    completion->finished.notify_all();
  });
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(completion->mutex);
  while (!completion->done && std::chrono::steady_clock::now() < deadline && !(giveUp && giveUp()))
    completion->finished.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kGiveUpCheckPeriod));
  const bool done = completion->done;
  if (!done) {
    completion->leftHanging = true;
    ++gCallsHanging;
  }
  lock.unlock();
  if (done)
    worker.join();
  else
    worker.detach();
  return done;
}

void RunDetached(std::function<void()> work) {
  // Counted before the thread exists, so a quit right after this call already sees it.
  ++gCallsHanging;
  std::thread([work = std::move(work)]() mutable {
    work();
    work = nullptr;  // what it held goes before the count says it ended
    --gCallsHanging;
  }).detach();
}

bool CallsLeftHanging() { return gCallsHanging > 0; }

}  // namespace iplug
