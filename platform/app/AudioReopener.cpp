/*
 * Runs each opening attempt on a detached thread that leaves its device in a shared Attempt, where
 * TakeOpened collects it. Drop marks the Attempt and lets go of it, so whichever side holds the
 * device last closes it.
 */
#include "platform/app/AudioReopener.h"

#include "platform/app/BoundedCall.h"

namespace iplug {
namespace {

void CloseApart(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  // std::function needs a copyable callable, which a captured unique_ptr would prevent.
  std::shared_ptr<AudioDevice> shared = std::move(device);
  RunDetached([shared]() mutable {
    shared->Close();
    shared.reset();
  });
}

}  // namespace

void AudioReopener::Try(Factory make, const AudioRequest& request, const AudioCallback& callback) {
  if (Busy()) return;
  auto attempt = mAttempt = std::make_shared<Attempt>();
  RunDetached([attempt, make = std::move(make), request, callback] {
    std::unique_ptr<AudioDevice> device = make();
    std::string error;  // said once at the start; an attempt fails quietly
    if (!device->Open(request, callback, error)) device.reset();
    std::unique_lock lock(attempt->mutex);
    attempt->done = true;
    if (!attempt->dropped) {
      attempt->opened = std::move(device);
      return;
    }
    // Closing may take long, so the lock is released first; Drop on the main thread would
    // otherwise wait for it.
    lock.unlock();
    if (device) device->Close();
  });
}

std::unique_ptr<AudioDevice> AudioReopener::TakeOpened() {
  if (!mAttempt) return nullptr;
  const std::shared_ptr<Attempt> attempt = mAttempt;  // outlives the lock
  std::lock_guard lock(attempt->mutex);
  if (!attempt->done) return nullptr;
  mAttempt.reset();
  return std::move(attempt->opened);
}

bool AudioReopener::Busy() const {
  if (!mAttempt) return false;
  std::lock_guard lock(mAttempt->mutex);
  // A failed attempt is done with nothing opened, so it does not count as busy and Try may replace
  // it.
  return !mAttempt->done || mAttempt->opened;
}

void AudioReopener::Drop() {
  if (!mAttempt) return;
  std::unique_ptr<AudioDevice> waiting;
  {
    std::lock_guard lock(mAttempt->mutex);
    mAttempt->dropped = true;
    waiting = std::move(mAttempt->opened);
  }
  mAttempt.reset();
  CloseApart(std::move(waiting));
}

}  // namespace iplug
