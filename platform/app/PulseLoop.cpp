#include "platform/app/PulseLoop.h"

#include <poll.h>
#include <pulse/mainloop.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace iplug {

PulseLoop::PulseLoop() {
  // Priority inheritance: the real-time loop thread waiting for the lock lends its priority to
  // the main thread holding it.
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&mMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  pthread_cond_init(&mCond, nullptr);
  mWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  mLoop = pa_mainloop_new();
  if (mLoop) pa_mainloop_set_poll_func(mLoop, &PulseLoop::Poll, this);
}

PulseLoop::~PulseLoop() {
  Stop();
  if (mLoop) pa_mainloop_free(mLoop);
  if (mWakeFd >= 0) close(mWakeFd);
  pthread_cond_destroy(&mCond);
  pthread_mutex_destroy(&mMutex);
}

bool PulseLoop::Start() {
  if (!Valid() || mThread.joinable()) return false;
  mThread = std::thread([this] { Run(); });
  return true;
}

void PulseLoop::Stop() {
  if (!mThread.joinable()) return;
  Lock();
  pa_mainloop_quit(mLoop, 0);
  Unlock();
  EndSleep();
  mThread.join();
}

void PulseLoop::EndSleep() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(mWakeFd, &one, sizeof one);
}

pa_mainloop_api* PulseLoop::Api() const { return pa_mainloop_get_api(mLoop); }

void PulseLoop::Lock() { pthread_mutex_lock(&mMutex); }

void PulseLoop::Unlock() { pthread_mutex_unlock(&mMutex); }

void PulseLoop::Wait() { pthread_cond_wait(&mCond, &mMutex); }

void PulseLoop::Signal() { pthread_cond_broadcast(&mCond); }

void PulseLoop::TickEvery(std::chrono::nanoseconds period) {
  mPeriodNs = period.count();
  EndSleep();
}

void PulseLoop::Run() {
  pthread_setname_np(pthread_self(), "pulse-loop");
  Lock();
  int result = 0;
  pa_mainloop_run(mLoop, &result);
  Unlock();
}

int PulseLoop::Poll(pollfd* fds, unsigned long count, int timeout, void* self) {
  auto* loop = static_cast<PulseLoop*>(self);
  const std::chrono::nanoseconds period(loop->mPeriodNs.load());
  if (period.count() == 0) loop->mNextTick = {};
  loop->Unlock();
  int ready;
  if (period.count() == 0 || timeout == 0) {
    ready = poll(fds, count, timeout);
  } else if ((ready = poll(fds, count, 0)) == 0) {
    // Only once nothing waits: a server without shared memory (PipeWire's) is read a message at
    // a time, and each message left for the next tick would be a tick late.
    loop->SleepToNextTick(period, timeout);
    ready = poll(fds, count, 0);
  }
  loop->Lock();
  return ready;
}

void PulseLoop::SleepToNextTick(std::chrono::nanoseconds period, int timeoutMs) {
  const Clock::time_point now = Clock::now();
  // After a stall the ticks start again from now: catching up would only wake for nothing.
  if (mNextTick + period < now) mNextTick = now;
  Clock::time_point until = mNextTick;
  const bool toTick = timeoutMs < 0 || now + std::chrono::milliseconds(timeoutMs) >= until;
  if (!toTick) until = now + std::chrono::milliseconds(timeoutMs);
  const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
  const timespec relative{static_cast<time_t>(wait.count() / 1'000'000'000),
                          static_cast<long>(wait.count() % 1'000'000'000)};
  pollfd wake{mWakeFd, POLLIN, 0};
  if (wait.count() > 0 && ppoll(&wake, 1, &relative, nullptr) > 0) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t taken = read(mWakeFd, &count, sizeof count);
    return;  // woken before the tick, which stays due
  }
  if (toTick) mNextTick += period;
}

}  // namespace iplug
