#pragma once
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <vector>

namespace iplug {

// The one loop of the main thread. Every timer callback and every request posted from
// another thread runs here, so the editor, the idle hook and the UI-script driver never
// race each other. Nothing here runs on the audio thread.
class MainLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using TimerId = int;
  // Sleeps until the deadline or until something arrives. The window layer replaces it with
  // one that also waits for and dispatches window events.
  using Waiter = std::function<void(Clock::time_point deadline)>;
  using Now = std::function<Clock::time_point()>;
  // Makes a blocked waiter return at once; called on the posting thread, so it must be safe to
  // call from any thread.
  using Waker = std::function<void()>;

  MainLoop();
  MainLoop(Now now, Waiter waiter);

  // A nested loop (a modal prompt) runs only the timers marked to run there.
  TimerId AddTimer(Clock::duration period, std::function<void()> tick, bool runsWhenNested = true);
  void RemoveTimer(TimerId id);

  // Both wake the waiter. A quit signal cannot (its handler may do next to nothing), so it is
  // seen at the latest when the longest wait runs out.
  void Post(std::function<void()> task);  // any thread but the audio thread
  void RequestQuit();                     // any thread
  bool QuitRequested() const;

  // Runs until a quit is requested (or SIGINT, SIGTERM or SIGHUP arrives once signals are
  // installed).
  void Run();
  // One pass: runs due timers and posted tasks, then waits at most until the next deadline.
  void RunOnce(bool nested = false);

  // The loop's own clock, the one its timers run on.
  Clock::time_point CurrentTime() const { return mNow(); }
  void SetWaiter(Waiter waiter);
  void SetWaker(Waker waker);
  static void InstallQuitSignals();
  // Whether one of those signals arrived; any thread.
  static bool QuitSignalled();

 private:
  struct Timer {
    TimerId id;
    Clock::duration period;
    Clock::time_point due;
    std::function<void()> tick;
    bool runsWhenNested;
  };

  void RunDueTimers(bool nested);
  void RunPostedTasks();
  Clock::time_point NextDeadline(bool nested) const;

  Now mNow;
  Waiter mWaiter;
  std::vector<Timer> mTimers;
  TimerId mNextId = 1;
  mutable std::mutex mPostedMutex;
  std::vector<std::function<void()>> mPosted;
  Waker mWaker;  // guarded by mPostedMutex, so it is never called once replaced
  bool mQuit = false;
};

}  // namespace iplug
