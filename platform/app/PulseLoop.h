#pragma once
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

struct pa_mainloop;
struct pa_mainloop_api;
struct pollfd;

namespace iplug {

// The thread that runs one connection's libpulse main loop, holding the loop's lock except while
// it waits, as libpulse's own threaded loop does, with one difference: while audio runs it wakes
// once a period (TickEvery), takes everything the server has sent since and goes back to sleep,
// instead of waking for each message. A duplex stream sends three a buffer (the input, the
// output's request, the server handing back the memory of what was played), and on a busy or
// virtual machine each wake-up of the audio thread costs as much as a buffer of the filter.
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

  bool Valid() const { return mLoop != nullptr && mWakeFd >= 0; }
  bool Start();
  // Lock not held. Returns at once, also from a tick's sleep.
  void Stop();
  pa_mainloop_api* Api() const;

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
  static int Poll(pollfd* fds, unsigned long count, int timeout, void* self);
  void SleepToNextTick(std::chrono::nanoseconds period, int timeoutMs);
  void EndSleep();

  pa_mainloop* mLoop = nullptr;
  pthread_mutex_t mMutex;
  pthread_cond_t mCond;
  std::thread mThread;
  int mWakeFd = -1;  // an eventfd that ends a tick's sleep: for Stop and TickEvery
  // Written under the lock, read by the loop's thread while it waits without it.
  std::atomic<std::int64_t> mPeriodNs{0};
  Clock::time_point mNextTick{};  // the loop's thread only; none while not ticking
};

}  // namespace iplug
