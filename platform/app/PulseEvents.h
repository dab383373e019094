#pragma once
#include <pulse/mainloop-api.h>
#include <sys/time.h>

#include <memory>
#include <vector>

struct pollfd;

namespace iplug {

// libpulse's main-loop interface over plain lists: the descriptors, timers and deferred calls a
// context asks for, which the thread running the loop polls and dispatches. libpulse's own loop
// writes a wake-up pipe each time one of them changes, and reads it back, even on its own thread
// (two to three system calls a buffer): here a change on the loop's thread costs none, and one
// from another thread calls `changed`, for the loop to end its poll.
//
// Timers come as wall-clock times: libpulse keeps its monotonic times for its own loop.
//
// Threads: one at a time, under the loop's lock (libpulse calls in from the loop's thread and
// from any thread that holds the lock).
class PulseEvents {
 public:
  using Changed = void (*)(void* context);

  PulseEvents(Changed changed, void* context);
  ~PulseEvents();
  PulseEvents(const PulseEvents&) = delete;
  PulseEvents& operator=(const PulseEvents&) = delete;

  pa_mainloop_api* Api() { return &mApi; }

  bool DeferPending() const { return mEnabledDefers > 0; }
  void RunDefers();
  // Milliseconds until the first timer is due (0 when one is), -1 when none is set.
  int MsToNextTimer() const;
  void RunDueTimers();
  // Appends one entry per descriptor to poll; RunIo takes the same entries back, polled.
  void ListFds(std::vector<pollfd>& fds);
  void RunIo(const pollfd* polled);
  // Lets go of the events freed since the last sweep: never while dispatching, which may hold them.
  void Sweep();

 private:
  static PulseEvents& Of(pa_mainloop_api* api) { return *static_cast<PulseEvents*>(api->userdata); }
  static pa_io_event* IoNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events, pa_io_event_cb_t callback,
                            void* userdata);
  static void IoEnable(pa_io_event* event, pa_io_event_flags_t events);
  static void IoFree(pa_io_event* event);
  static void IoSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t callback);
  static pa_time_event* TimeNew(pa_mainloop_api* api, const struct timeval* when, pa_time_event_cb_t callback,
                                void* userdata);
  static void TimeRestart(pa_time_event* event, const struct timeval* when);
  static void TimeFree(pa_time_event* event);
  static void TimeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t callback);
  static pa_defer_event* DeferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata);
  static void DeferEnable(pa_defer_event* event, int enable);
  static void DeferFree(pa_defer_event* event);
  static void DeferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t callback);
  static void Quit(pa_mainloop_api* api, int retval);

  pa_mainloop_api mApi{};
  Changed mChanged;
  void* mContext;
  std::vector<std::unique_ptr<pa_io_event>> mIo;
  std::vector<std::unique_ptr<pa_time_event>> mTimers;
  std::vector<std::unique_ptr<pa_defer_event>> mDefers;
  std::vector<pa_io_event*> mPolled;  // the events of ListFds' entries, in order
  int mEnabledDefers = 0;
  bool mSweepDue = false;
};

}  // namespace iplug
