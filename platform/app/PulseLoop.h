#pragma once
#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/app/PulseEvents.h"

namespace iplug {

// The thread that runs one connection's libpulse main loop, holding the loop's lock except while
// it polls, as libpulse's own threaded loop does, with two differences. While audio runs it wakes
// once a period (TickEvery), takes everything the server has sent since and goes back to sleep,
// instead of waking for each message: a duplex stream sends three a buffer (the input, the
// output's request, the server handing back the memory of what was played), and on a busy or
// virtual machine each wake-up of the audio thread costs as much as a buffer of the filter. And
// its events (PulseEvents) cost no system call when they change on the loop's own thread.
//
// Threads: made, started, stopped and destroyed on one thread; Lock, Unlock, Wait and
// TickEvery from any other; the loop's callbacks (the audio thread's work once streams run) and
// Signal on the loop's own thread.
class PulseLoop {
 public:
  PulseLoop();
  ~PulseLoop();
  PulseLoop(const PulseLoop&) = delete;
  PulseLoop& operator=(const PulseLoop&) = delete;

  bool Valid() const { return mWakeFd >= 0; }
  bool Start();
  // Lock not held. Returns at once, also from a tick's sleep.
  void Stop();
  pa_mainloop_api* Api() { return mEvents.Api(); }

  void Lock();
  void Unlock();
  // Lock held: until the loop's thread calls Signal (or a spurious wake: callers check).
  void Wait();
  void Signal();
  // Lock held. A period of zero: wake for every message again (opening, closing, stopped). Takes
  // effect at once, also in the middle of a tick's sleep.
  void TickEvery(std::chrono::nanoseconds period);

 private:
  using Clock = std::chrono::steady_clock;

  void Run();
  void PollUnlocked(int timeoutMs);
  void SleepToNextTick(std::chrono::nanoseconds period, int timeoutMs);
  // Lock held: ends the loop's poll, if it is in one.
  static void EndPoll(void* self);
  void TakeWake();

  PulseEvents mEvents;
  pthread_mutex_t mMutex;
  pthread_cond_t mCond;
  std::thread mThread;
  int mWakeFd = -1;  // an eventfd that ends the loop's poll and a tick's sleep
  // Under the lock.
  bool mPolling = false;  // the loop's thread polls without the lock
  bool mQuit = false;
  // Written under the lock, read by the loop's thread while it polls without it.
  std::atomic<std::int64_t> mPeriodNs{0};
  // The loop's thread only.
  Clock::time_point mNextTick{};  // none while not ticking
  bool mSocketRead = true;        // by the last round: more of its messages may wait
  std::vector<pollfd> mFds;       // the wake-up's first, then the events'
};

}  // namespace iplug
