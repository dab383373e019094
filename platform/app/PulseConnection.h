#pragma once
#include <atomic>
#include <chrono>
#include <string>

#include "platform/app/DeviceChoice.h"
#include "platform/app/PulseLoop.h"

struct pa_context;
struct pa_operation;

namespace iplug {

// One connection to a PulseAudio server (or PipeWire's): a context on a loop thread of its own,
// made fresh for every open so that nothing of a server that went away is reused. Every wait for
// the server is bounded: a frozen server costs a limit, never a hang.
//
// Threads: made, connected and destroyed on one thread (the main thread or the host's closing
// worker); the loop's own thread runs the callbacks. Calls marked "lock held" need a LoopLock.
class PulseConnection {
 public:
  // How long a server may take to accept the connection, or to answer one query.
  static constexpr auto kAnswerLimit = std::chrono::milliseconds(2000);

  PulseConnection();
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // False, with why in a few words, when the server cannot be reached.
  bool Connect(std::string& error);
  // Lock held: the server's sinks and sources with its defaults.
  bool ReadDevices(DeviceList& list, std::string& error);
  // Lock held: waits for the loop's signal until `done()` or the limit; returns `done()`.
  template <class Done>
  bool WaitFor(Done done, std::chrono::milliseconds limit = kAnswerLimit);
  // Lock held: waits for an operation to end, then lets it go; false when it did not.
  bool Finish(pa_operation* operation);
  // Any thread: the connection broke (the server stopped or dropped the app).
  bool Lost() const { return mLost.load(); }

  PulseLoop& Loop() { return mLoop; }
  pa_context* Context() const { return mContext; }

  // Holds the loop's lock: callbacks do not run meanwhile.
  class LoopLock {
   public:
    explicit LoopLock(PulseConnection& connection) : mLoop(connection.mLoop) { mLoop.Lock(); }
    ~LoopLock() { mLoop.Unlock(); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

   private:
    PulseLoop& mLoop;
  };

 private:
  static void OnContextState(pa_context* context, void* self);
  bool WaitWithTimer(bool (*done)(void*), void* state, std::chrono::milliseconds limit);

  PulseLoop mLoop;
  pa_context* mContext = nullptr;
  std::atomic<bool> mLost{false};
};

template <class Done>
bool PulseConnection::WaitFor(Done done, std::chrono::milliseconds limit) {
  return WaitWithTimer([](void* state) { return (*static_cast<Done*>(state))(); }, &done, limit);
}

}  // namespace iplug
