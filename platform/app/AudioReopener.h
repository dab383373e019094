#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "platform/app/AudioDevice.h"

namespace iplug {

// Opens the audio device again while the app plays on the null device (its server went away, or
// was not there at the start): one attempt at a time, on a thread of its own, since an attempt
// may wait seconds for a server. The device an attempt opened waits, not started, for the main
// thread to take it.
//
// Threads: the main thread calls everything here; each attempt runs on a detached thread and
// shares with the main thread only its Attempt, under that Attempt's lock.
class AudioReopener {
 public:
  using Factory = std::function<std::unique_ptr<AudioDevice>()>;

  ~AudioReopener() { Drop(); }

  // Starts an attempt unless one is under way or its device waits.
  void Try(Factory make, const AudioRequest& request, const AudioCallback& callback);
  // The device the last attempt opened, once it has; null otherwise (a failed attempt leaves
  // nothing, and the next Try starts over).
  std::unique_ptr<AudioDevice> TakeOpened();
  bool Busy() const;
  // No device is wanted any more: one that waits is closed, and one still being opened is closed
  // by its attempt, each on a thread of its own.
  void Drop();

 private:
  struct Attempt {
    std::mutex mutex;
    bool done = false;
    bool dropped = false;
    std::unique_ptr<AudioDevice> opened;
  };
  std::shared_ptr<Attempt> mAttempt;
};

}  // namespace iplug
