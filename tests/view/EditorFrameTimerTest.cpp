/*
 * Tests the editor's frame timer on a main loop whose clock is a plain variable, so seconds of
 * frames pass without real waiting. The fixture supplies the clock, a render callback that reports
 * whether it drew, and a log sink; the tests drive time with RunFor and judge by tick counts,
 * render counts and log lines.
 */
#include "platform/igraphics/sdl/EditorFrameTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/igraphics/sdl/EditorLog.h"

using iplug::MainLoop;
using iplug::igraphics::EditorFrameTimer;

namespace {

// A main loop on simulated time: waiting jumps straight to the next deadline.
class FrameTimerTest : public ::testing::Test {
 protected:
  FrameTimerTest()
      : loop([this] { return now; }, [this](MainLoop::Clock::time_point deadline) { now = std::max(now, deadline); }) {
    iplug::igraphics::SetEditorLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // The sink captures this fixture, so it must be removed before log is destroyed.
  ~FrameTimerTest() override { iplug::igraphics::SetEditorLogSink(nullptr); }

  // Time moves only through the loop's wait callback, so each RunOnce may overshoot the end.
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
  // Drawing clears dirty, so each time a test sets it, one render reports true.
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
  // A second running timer would roughly double the count to 120; the margin allows for rounding
  // of the frame interval.
  EXPECT_GE(timer.Ticks(), 58u);
  EXPECT_LE(timer.Ticks(), 64u);
  EXPECT_EQ(LinesContaining("ulvane/editor: frame timer started"), 1);
}

TEST_F(FrameTimerTest, StopsAndRestartsWithAFreshFirstRender) {
  EditorFrameTimer timer(loop, 60, render);
  timer.Start();
  RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(LinesContaining("first render"), 0) << "a frame without dirty areas is not the first render";
  dirty = true;
  // 20 ms is longer than one frame at 60 Hz, about 16.7 ms.
  RunFor(std::chrono::milliseconds(20));
  EXPECT_EQ(LinesContaining("first render"), 1);

  timer.Stop();
  const auto ticks = timer.Ticks();
  RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(timer.Ticks(), ticks) << "a closed editor costs nothing";
  EXPECT_EQ(LinesContaining("frame timer killed"), 1);

  timer.Start();
  dirty = true;
  RunFor(std::chrono::milliseconds(20));
  EXPECT_EQ(LinesContaining("first render"), 2);
}

TEST_F(FrameTimerTest, StartFromAnotherThreadTakesEffectOnTheMainLoop) {
  EditorFrameTimer timer(loop, 60, render);
  // join returns only after Start has, so the checks below see a request that is posted but not
  // yet run.
  std::thread([&] { timer.Start(); }).join();
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(LinesContaining("requested off the main thread"), 1);
  loop.RunOnce();
  EXPECT_TRUE(timer.Running());
  RunFor(std::chrono::milliseconds(100));
  EXPECT_GT(timer.Ticks(), 0u);
}

TEST_F(FrameTimerTest, StartPostedAfterTheTimerIsGoneIsDropped) {
  {
    EditorFrameTimer timer(loop, 60, render);
    // The request is still pending when the timer's scope ends; running it must not reach the
    // destroyed timer.
    std::thread([&] { timer.Start(); }).join();
  }
  loop.RunOnce();
  RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(renders, 0);
}

}  // namespace
