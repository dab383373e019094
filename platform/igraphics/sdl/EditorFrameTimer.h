#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/app/MainLoop.h"

namespace iplug::igraphics {

// The editor's frame clock on the main loop. Starting is idempotent, so a window shown twice
// never doubles the frame rate; a start asked for on another thread is carried over to the main
// thread, because nothing may draw anywhere else.
class EditorFrameTimer {
 public:
  // render runs one frame and says whether it drew anything. Made on the main thread.
  EditorFrameTimer(MainLoop& loop, int fps, std::function<bool()> render);
  ~EditorFrameTimer();
  EditorFrameTimer(const EditorFrameTimer&) = delete;
  EditorFrameTimer& operator=(const EditorFrameTimer&) = delete;

  void Start();
  void Stop();
  bool Running() const { return mTimer.has_value(); }
  // One frame, as the timer runs it: counts the tick, renders, and notes the first frame drawn
  // since the last start. The window also calls it to draw at once when it is shown.
  void Tick();
  uint64_t Ticks() const { return mTicks; }

 private:
  void RemoveTimer();
  bool OnMainThread() const { return std::this_thread::get_id() == mMainThread; }

  MainLoop& mLoop;
  int mFps;
  std::function<bool()> mRender;
  std::thread::id mMainThread;
  std::optional<MainLoop::TimerId> mTimer;
  uint64_t mTicks = 0;
  bool mRenderedSinceTimerStart = false;
  // A start posted from another thread is dropped when this timer is gone by then.
  std::shared_ptr<EditorFrameTimer*> mSelf;
};

}  // namespace iplug::igraphics
