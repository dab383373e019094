/*
 * Checks how the frame timer ticks, starts and stops, and when a render is logged as the first
 * successful one. Time is simulated: the loop's wait function moves now forward to the deadline,
 * so ten seconds of frames need no real waiting and the tick counts are repeatable. The basic
 * fixture renders through a flag that the test sets, while the derived one runs the real render
 * pass on a headless editor. Log lines are caught by a sink and matched by part of their text or
 * as whole lines.
 */
#include "platform/igraphics/sdl/EditorFrameTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/igraphics/core/EditorLog.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/sdl/EditorRenderPass.h"
#include "tests/igraphics/CountingEditor.h"

using iplug::MainLoop;
using iplug::igraphics::EditorFrameTimer;
using iplug::igraphics::IGEditorDelegate;
using iplug::igraphics::IGraphics;

namespace {

// The tick number follows directly, so a test can count lines with this prefix or append a number
// to ask for one exact tick.
const std::string kFirstRender = "ulvane/editor: first successful render after timer start, tick=";

// A main loop on simulated time: waiting jumps straight to the next deadline.
class FrameTimerTest : public ::testing::Test {
 protected:
  // Both lambdas use now, which is declared before loop and so is ready first. The max keeps time
  // from running backwards when a deadline has already passed.
  FrameTimerTest()
      : loop([this] { return now; }, [this](MainLoop::Clock::time_point deadline) { now = std::max(now, deadline); }) {
    iplug::igraphics::SetEditorLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // The sink writes into this fixture's log, so it has to go before the members are destroyed.
  ~FrameTimerTest() override { iplug::igraphics::SetEditorLogSink(nullptr); }

  // The last pass may carry now beyond the end, because time moves in jumps. A pass that never
  // moved time forward would keep this from returning.
  void RunFor(std::chrono::milliseconds span) {
    const auto end = now + span;
    while (now < end) loop.RunOnce();
  }

  int LinesContaining(const std::string& text) const {
    int count = 0;
    for (const auto& line : log) count += line.find(text) != std::string::npos;
    return count;
  }

  MainLoop::Clock::time_point now{};
  MainLoop loop;
  std::vector<std::string> log;
  bool dirty = false;
  int renders = 0;
  // Reports whether there was something to draw and uses up the flag, so setting dirty once gives
  // one successful render. Calls that draw nothing still count in renders.
  std::function<bool()> render = [this] {
    ++renders;
    const bool drew = dirty;
    dirty = false;
    return drew;
  };
};

TEST_F(FrameTimerTest, StartingTwiceKeepsOneFrameRate) {
  EditorFrameTimer timer(loop, 60, render);
  timer.Start();
  timer.Start();
  RunFor(std::chrono::seconds(1));
  // One timer gives about 60 ticks in a second; a second one running beside it would give about
  // 120.
  EXPECT_GE(timer.Ticks(), 58u);
  EXPECT_LE(timer.Ticks(), 64u);
  EXPECT_EQ(LinesContaining("ulvane/editor: setTimer started NSTimer thread="), 1);
}

// The window's waiter wakes on whole milliseconds, rounded up; the schedule must not drift with it.
TEST(FrameRate, SixtyFramesEverySecondOnAverage) {
  using Clock = MainLoop::Clock;
  const std::pair<const char*, std::function<Clock::time_point(Clock::time_point)>> wakeUps[] = {
      {"at the deadline", [](Clock::time_point deadline) { return deadline; }},
      {"on the next whole millisecond",
       [](Clock::time_point deadline) {
         // A deadline at 16.67 ms wakes at 17 ms. If the next deadline were counted from the
         // wake-up, frames would be 17 ms apart and ten seconds would hold about 588 ticks instead
         // of 600.
         return Clock::time_point(std::chrono::ceil<std::chrono::milliseconds>(deadline.time_since_epoch()));
       }},
  };
  for (const auto& [what, wakeUp] : wakeUps) {
    Clock::time_point now{};
    MainLoop loop([&] { return now; }, [&](Clock::time_point deadline) { now = std::max(now, wakeUp(deadline)); });
    EditorFrameTimer timer(loop, 60, [] { return false; });
    timer.Start();
    const auto end = now + std::chrono::seconds(10);
    while (now < end) loop.RunOnce();
    EXPECT_NEAR(static_cast<double>(timer.Ticks()), 600.0, 1.0) << what;
  }
}

TEST_F(FrameTimerTest, StopsAndRestartsWithAFreshFirstRender) {
  EditorFrameTimer timer(loop, 60, render);
  timer.Start();
  RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(LinesContaining(kFirstRender), 0) << "a frame without dirty areas is not the first render";
  dirty = true;
  // 20 ms is longer than one frame of about 16.7 ms, so at least one tick falls inside it.
  RunFor(std::chrono::milliseconds(20));
  EXPECT_EQ(LinesContaining(kFirstRender), 1);

  timer.Stop();
  const auto ticks = timer.Ticks();
  RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(timer.Ticks(), ticks) << "a closed editor costs nothing";
  EXPECT_EQ(LinesContaining("ulvane/editor: killTimer main=1"), 1);

  timer.Start();
  dirty = true;
  RunFor(std::chrono::milliseconds(20));
  // The log is not cleared between the two runs, so the total is one line from each start.
  EXPECT_EQ(LinesContaining(kFirstRender), 2);
}

TEST_F(FrameTimerTest, StartFromAnotherThreadTakesEffectOnTheMainLoop) {
  EditorFrameTimer timer(loop, 60, render);
  // The join ensures that Start has returned before the checks; the timer itself starts only when
  // the loop makes its next pass.
  std::thread([&] { timer.Start(); }).join();
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(LinesContaining("ulvane/editor: setTimer called off main thread (thread-"), 1);
  loop.RunOnce();
  EXPECT_TRUE(timer.Running());
  RunFor(std::chrono::milliseconds(100));
  EXPECT_GT(timer.Ticks(), 0u);
}

TEST_F(FrameTimerTest, StartPostedAfterTheTimerIsGoneIsDropped) {
  {
    EditorFrameTimer timer(loop, 60, render);
    std::thread([&] { timer.Start(); }).join();
  }
  // The start request was still queued when the timer was destroyed, so this pass meets it with no
  // timer left to start.
  loop.RunOnce();
  RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(renders, 0);
}

// The view's frame on a real (headless) editor: the timer drives the deferred build and the draws.
class RenderPathTest : public FrameTimerTest {
 protected:
  struct Panel : iplug::igraphics::IControl {
    using IControl::IControl;
    void Draw(IGraphics& g) override { g.FillRect(iplug::igraphics::COLOR_WHITE, mRECT); }
  };
  using IRECT = iplug::igraphics::IRECT;

  IGraphics& Open(int forcedFailures) { return editor.Open(100, 100, forcedFailures); }
  std::function<bool()> RenderOn(IGraphics& g) {
    return [this, &g] { return iplug::igraphics::RenderEditorFrame(g, [this] { ++presents; }); };
  }
  // The target is the timer's total count, not a number of further ticks: asking for 31 after 30
  // waits for one more.
  void Ticks(EditorFrameTimer& timer, uint64_t until) {
    while (timer.Ticks() < until) loop.RunOnce();
  }
  // Compares whole lines, so a line ending in tick=31 does not match one ending in tick=310.
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  igraphics_test::CountingEditor editor{[](IGraphics& g) { g.AttachControl(new Panel(IRECT(0, 0, 50, 50))); }};
  int presents = 0;
};

TEST_F(RenderPathTest, DeferredEditorAppearsOnTheTickWhoseRetryFindsTheContext) {
  // Open takes one failure and the retry of tick 1 another; ticks 2..30 wait, tick 31 builds.
  IGraphics& g = Open(2);
  EditorFrameTimer timer(loop, 60, RenderOn(g));
  timer.Start();
  Ticks(timer, 30);
  EXPECT_EQ(editor.layouts, 0);
  EXPECT_EQ(presents, 0) << "nothing is presented before the editor is built";
  EXPECT_EQ(LinesContaining(kFirstRender), 0);

  Ticks(timer, 31);
  EXPECT_EQ(editor.layouts, 1);
  EXPECT_EQ(editor.opens, 1);
  EXPECT_EQ(presents, 1);
  EXPECT_TRUE(Logged(kFirstRender + "31"));
}

TEST_F(RenderPathTest, CleanFramesCountTicksButDrawNothing) {
  IGraphics& g = Open(0);
  EditorFrameTimer timer(loop, 60, RenderOn(g));
  // Clears what opening the editor left dirty; otherwise an early tick could present a frame.
  g.SetAllControlsClean();
  timer.Start();
  Ticks(timer, 299);
  EXPECT_EQ(presents, 0);
  EXPECT_EQ(LinesContaining(kFirstRender), 0) << "a frame without dirty areas is not the first render";
  EXPECT_EQ(LinesContaining("ulvane/editor: render tick="), 0);

  Ticks(timer, 300);
  // This line appears although nothing was drawn, so it follows the tick count and not the
  // drawing.
  EXPECT_TRUE(Logged("ulvane/editor: render tick=300"));
  g.GetControl(0)->SetDirty(false);
  Ticks(timer, 301);
  EXPECT_EQ(presents, 1);
  EXPECT_TRUE(Logged(kFirstRender + "301"));
  Ticks(timer, 400);
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(LinesContaining(kFirstRender), 1);
}

}  // namespace
