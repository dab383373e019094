#include "platform/app/PulseLoop.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace iplug {
namespace {

constexpr std::size_t kWakeEntry = 0;

}  // namespace

PulseLoop::PulseLoop() : mEvents(&PulseLoop::EndPoll, this) {
  // Priority inheritance: the real-time loop thread waiting for the lock lends its priority to
  // the main thread holding it.
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&mMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  pthread_cond_init(&mCond, nullptr);
  mWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

PulseLoop::~PulseLoop() {
  Stop();
  if (mWakeFd >= 0) close(mWakeFd);
  pthread_cond_destroy(&mCond);
  pthread_mutex_destroy(&mMutex);
}

bool PulseLoop::Start() {
  if (!Valid() || mThread.joinable()) return false;
  mQuit = false;
  mThread = std::thread([this] { Run(); });
  return true;
}

void PulseLoop::Stop() {
  if (!mThread.joinable()) return;
  Lock();
  mQuit = true;
  EndPoll(this);
  Unlock();
  mThread.join();
}

void PulseLoop::EndPoll(void* self) {
  auto* loop = static_cast<PulseLoop*>(self);
  if (!loop->mPolling) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(loop->mWakeFd, &one, sizeof one);
}

void PulseLoop::TakeWake() {
  std::uint64_t count;
  [[maybe_unused]] const ssize_t taken = read(mWakeFd, &count, sizeof count);
}

void PulseLoop::Lock() { pthread_mutex_lock(&mMutex); }

void PulseLoop::Unlock() { pthread_mutex_unlock(&mMutex); }

void PulseLoop::Wait() { pthread_cond_wait(&mCond, &mMutex); }

void PulseLoop::Signal() { pthread_cond_broadcast(&mCond); }

void PulseLoop::TickEvery(std::chrono::nanoseconds period) {
  mPeriodNs = period.count();
  EndPoll(this);
}

// As libpulse's own loop: deferred calls first, each round until none is left; then a poll for
// the descriptors and the first timer, and what it found.
void PulseLoop::Run() {
  pthread_setname_np(pthread_self(), "pulse-loop");
  Lock();
  while (!mQuit) {
    mEvents.Sweep();
    if (mEvents.DeferPending()) {
      mEvents.RunDefers();
      continue;
    }
    mFds.assign(1, pollfd{mWakeFd, POLLIN, 0});
    mEvents.ListFds(mFds);
    const int timeoutMs = mEvents.MsToNextTimer();
    mPolling = true;
    Unlock();
    PollUnlocked(timeoutMs);
    Lock();
    mPolling = false;
    if (mFds[kWakeEntry].revents) TakeWake();
    mEvents.RunDueTimers();
    mSocketRead = mEvents.RunIo(mFds.data() + kWakeEntry + 1);
  }
  Unlock();
}

void PulseLoop::PollUnlocked(int timeoutMs) {
  const std::chrono::nanoseconds period(mPeriodNs.load());
  if (period.count() == 0) mNextTick = {};
  if (period.count() == 0 || timeoutMs == 0) {
    poll(mFds.data(), mFds.size(), timeoutMs);
  } else if (!mSocketRead || poll(mFds.data(), mFds.size(), 0) == 0) {
    // After a socket was read, only once nothing waits: a server without shared memory
    // (PipeWire's) is read a message at a time, and each message left for the next tick would be
    // a tick late. A shared-memory ring was read whole.
    SleepToNextTick(period, timeoutMs);
    poll(mFds.data(), mFds.size(), 0);
  }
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
  // Woken before the tick (the wake-up is taken after the poll that follows), the tick stays due.
  if (wait.count() > 0 && ppoll(&wake, 1, &relative, nullptr) > 0) return;
  if (toTick) mNextTick += period;
}

}  // namespace iplug
