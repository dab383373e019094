/*
 * Calls the render function from a repeating main-loop timer and logs its progress. Start and Stop
 * control only the timer; the tick count runs on across restarts, while the note of the first
 * drawn frame begins anew.
 */
#include "platform/igraphics/sdl/EditorFrameTimer.h"

#include <chrono>
#include <cinttypes>
#include <ratio>

#include "platform/igraphics/core/EditorLog.h"

namespace iplug::igraphics {

namespace {
// At 60 fps this is one line about every 5 seconds.
constexpr uint64_t kTicksPerLogLine = 300;
}  // namespace

// An fps of zero or less becomes 60, which also keeps the interval's division valid.
EditorFrameTimer::EditorFrameTimer(MainLoop& loop, int fps, std::function<bool()> render)
    : mLoop(loop),
      mFps(fps > 0 ? fps : 60),
      mRender(std::move(render)),
      mMainThread(std::this_thread::get_id()),
      mSelf(std::make_shared<EditorFrameTimer*>(this)) {}

EditorFrameTimer::~EditorFrameTimer() {
  *mSelf = nullptr;
  RemoveTimer();
}

void EditorFrameTimer::Start() {
  if (!OnMainThread()) {
    EditorLog("setTimer called off main thread (%s), hopping to main queue", EditorThreadText().c_str());
    // Held weakly, so a waiting post does not keep the pointer alive; the posted call enters Start
    // again on the main thread.
    std::weak_ptr<EditorFrameTimer*> self = mSelf;
    mLoop.Post([self] {
      if (auto alive = self.lock(); alive && *alive) (*alive)->Start();
    });
    return;
  }
  if (mTimer) return;
  mRenderedSinceTimerStart = false;
  // In nanoseconds: whole milliseconds would run 60 fps at 62.5.
  mTimer = mLoop.AddTimer(std::chrono::nanoseconds(std::nano::den / mFps), [this] { Tick(); });
  EditorLog("setTimer started NSTimer thread=%s main=%d fps=%d", EditorThreadText().c_str(), 1, mFps);
}

void EditorFrameTimer::Stop() {
  RemoveTimer();
  EditorLog("killTimer main=%d", OnMainThread() ? 1 : 0);
}

void EditorFrameTimer::RemoveTimer() {
  if (!mTimer) return;
  mLoop.RemoveTimer(*mTimer);
  mTimer.reset();
}

void EditorFrameTimer::Tick() {
  ++mTicks;
  if (mTicks % kTicksPerLogLine == 0) EditorLog("render tick=%" PRIu64, mTicks);
  // The render call comes first in the condition, so it runs on every tick.
  if (mRender() && !mRenderedSinceTimerStart) {
    mRenderedSinceTimerStart = true;
    EditorLog("first successful render after timer start, tick=%" PRIu64, mTicks);
  }
}

}  // namespace iplug::igraphics
