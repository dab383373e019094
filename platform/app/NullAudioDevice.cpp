/*
 * Calls the callback from a thread of its own at the pace of the requested rate and buffer size,
 * giving it silence and discarding its output. Open fixes the format and sizes the buffers before
 * Start launches the thread, so Run reads them without a lock.
 */
#include "platform/app/NullAudioDevice.h"

#include <time.h>

#include <algorithm>

namespace iplug {

NullAudioDevice::~NullAudioDevice() { Close(); }

bool NullAudioDevice::Open(const AudioRequest& request, AudioCallback callback, std::string&) {
  Close();
  mCallback = std::move(callback);
  mInfo = {request.sampleRate > 0 ? request.sampleRate : 48000,
           std::clamp(request.bufferFrames, 16, 8192),
           std::max(0, request.inputs),
           std::max(0, request.outputs),
           {},
           {}};
  // At least one channel's worth, so the output pointer is never null even with zero outputs.
  mInput.assign(static_cast<std::size_t>(mInfo.bufferFrames) * std::max(1, mInfo.inputs), 0.0);
  mOutput.assign(static_cast<std::size_t>(mInfo.bufferFrames) * std::max(1, mInfo.outputs), 0.0);
  return true;
}

bool NullAudioDevice::Start(std::string&) {
  if (mRunning.load() || !mCallback) return mRunning.load();
  // Set before the thread exists, or Run could see false and end at once.
  mRunning = true;
  mThread = std::thread([this] { Run(); });
  return true;
}

void NullAudioDevice::Abort() {
  mRunning = false;
  if (mThread.joinable()) mThread.join();
}

void NullAudioDevice::Close() {
  // Joins first: Run may still be inside the callback.
  Abort();
  mCallback = nullptr;
}

void NullAudioDevice::Run() {
  // 480 frames at 48000 Hz give 10000000 ns.
  const long periodNs = 1000000000L * mInfo.bufferFrames / mInfo.sampleRate;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (mRunning.load()) {
    std::fill(mInput.begin(), mInput.end(), 0.0);
    mCallback(mInfo.inputs > 0 ? mInput.data() : nullptr, mOutput.data(), mInfo.bufferFrames);
    next.tv_nsec += periodNs;
    while (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    // An absolute deadline keeps the callback's own time from stretching the period; one already
    // past returns at once.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}

}  // namespace iplug
