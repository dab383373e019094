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
    poll(mFds.data(), mFds.size(), timeoutMs);
    Lock();
    mPolling = false;
    if (mFds[kWakeEntry].revents) TakeWake();
    mEvents.RunDueTimers();
    mEvents.RunIo(mFds.data() + kWakeEntry + 1);
  }
  Unlock();
}

}  // namespace iplug
