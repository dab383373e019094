#pragma once
#include <poll.h>
#include <pthread.h>

#include <thread>
#include <vector>

#include "platform/app/PulseEvents.h"

namespace iplug {

// The thread that runs one connection's libpulse main loop, holding the loop's lock except while
// it polls, as libpulse's own threaded loop does, on events of its own (PulseEvents): a change
// made on the loop's thread costs no system call, and one from another thread ends its poll.
//
// Threads: made, started, stopped and destroyed on one thread; Lock, Unlock and Wait from any
// other; the loop's callbacks (the audio thread's work once streams run) and Signal on the
// loop's own thread.
class PulseLoop {
 public:
  PulseLoop();
  ~PulseLoop();
  PulseLoop(const PulseLoop&) = delete;
  PulseLoop& operator=(const PulseLoop&) = delete;

  bool Valid() const { return mWakeFd >= 0; }
  bool Start();
  // Lock not held.
  void Stop();
  pa_mainloop_api* Api() { return mEvents.Api(); }

  void Lock();
  void Unlock();
  // Lock held: until the loop's thread calls Signal (or a spurious wake: callers check).
  void Wait();
  void Signal();

 private:
  void Run();
  // Lock held: ends the loop's poll, if it is in one.
  static void EndPoll(void* self);
  void TakeWake();

  PulseEvents mEvents;
  pthread_mutex_t mMutex;
  pthread_cond_t mCond;
  std::thread mThread;
  int mWakeFd = -1;  // an eventfd that ends the loop's poll
  // Under the lock.
  bool mPolling = false;  // the loop's thread polls without the lock
  bool mQuit = false;
  // The loop's thread only.
  std::vector<pollfd> mFds;  // the wake-up's first, then the events'
};

}  // namespace iplug
