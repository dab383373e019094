#include "platform/igraphics/sdl/EditorFrameTimer.h"

#include <cinttypes>
#include <functional>

#include "platform/igraphics/sdl/EditorLog.h"

namespace iplug::igraphics {

namespace {
constexpr uint64_t kTicksPerLogLine = 300;

size_t ThreadTag() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }
}  // namespace

EditorFrameTimer::EditorFrameTimer(MainLoop& loop, int fps, std::function<bool()> render)
    : mLoop(loop),
      mFps(fps > 0 ? fps : 60),
      mRender(std::move(render)),
      mMainThread(std::this_thread::get_id()),
      mSelf(std::make_shared<EditorFrameTimer*>(this)) {}

EditorFrameTimer::~EditorFrameTimer() {
  *mSelf = nullptr;
  Stop();
}

void EditorFrameTimer::Start() {
  if (std::this_thread::get_id() != mMainThread) {
    EditorLog("frame timer requested off the main thread (thread %zx), posting to the main loop", ThreadTag());
    std::weak_ptr<EditorFrameTimer*> self = mSelf;
    mLoop.Post([self] {
      if (auto alive = self.lock(); alive && *alive) (*alive)->Start();
    });
    return;
  }
  if (mTimer) return;
  mTimer = mLoop.AddTimer(std::chrono::milliseconds(1000 / mFps), [this] { Tick(); });
  mFirstRenderPending = true;
  EditorLog("frame timer started (thread %zx, main 1, fps %d)", ThreadTag(), mFps);
}

void EditorFrameTimer::Stop() {
  if (!mTimer) return;
  mLoop.RemoveTimer(*mTimer);
  mTimer.reset();
  EditorLog("frame timer killed");
}

void EditorFrameTimer::Tick() {
  ++mTicks;
  if (mTicks % kTicksPerLogLine == 0) EditorLog("render tick %" PRIu64, mTicks);
  if (mRender() && mFirstRenderPending) {
    mFirstRenderPending = false;
    EditorLog("first render after timer start (tick %" PRIu64 ")", mTicks);
  }
}

}  // namespace iplug::igraphics
