// The file prompt on the app's own main loop: while it waits for an answer the loop keeps
// drawing frames and running the driver, never idle, and a quit ends the prompt.
#include "platform/igraphics/sdl/NestedMainLoop.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/igraphics/OpenEditor.h"
#include "tests/igraphics/SilentDelegate.h"

using iplug::MainLoop;
using namespace iplug::igraphics;
using namespace std::chrono_literals;

namespace {

using igraphics_test::SilentDelegate;

class NestedMainLoopTest : public ::testing::Test {
 protected:
  NestedMainLoopTest() {
    g = &igraphics_test::OpenEditor(delegate);
    g->SetModalLoop(NestedMainLoop(loop));
    loop.AddTimer(
        20ms, [this] { ++idleTicks; }, /*runsWhenNested=*/false);
    loop.AddTimer(16ms, [this] {
      if (g->DrawIfDirty() && g->IsFilePromptOpen()) ++framesWithPrompt;
    });
    loop.AddTimer(16ms, [this] {
      ++driverTicks;
      if (driverStep) driverStep();
    });
  }
  ~NestedMainLoopTest() override { delegate.CloseWindow(); }

  // Asks from inside a pass of the loop, as a handler of the editor does.
  std::string AskFromALoopPass() {
    std::string answer = "not asked";
    loop.Post([&] {
      std::string folder = "/home/user/Presets";
      answer = "Bright.tlpreset";
      idleBefore = idleTicks;
      g->PromptForFile(answer, folder, EFileAction::Save, "tlpreset");
      idleDuring = idleTicks - idleBefore;
    });
    loop.RunOnce();
    return answer;
  }

  MainLoop::Clock::time_point now{};
  MainLoop loop{[this] { return now; },
                [this](MainLoop::Clock::time_point deadline) { now = std::max(now, deadline); }};
  SilentDelegate delegate;
  IGraphics* g = nullptr;
  std::function<void()> driverStep;
  int idleTicks = 0, idleBefore = 0, idleDuring = -1, driverTicks = 0, framesWithPrompt = 0;
};

TEST_F(NestedMainLoopTest, KeepsFramesAndTheDriverRunningButNotIdle) {
  // Let idle run first, so its absence later means something.
  while (now < MainLoop::Clock::time_point{} + 100ms) loop.RunOnce();
  ASSERT_GT(idleTicks, 0);
  driverTicks = 0;
  driverStep = [this] {
    if (driverTicks == 10) g->OnKeyDown(0, 0, IKeyPress(kVK_NONE, "Mine"));
    if (driverTicks == 20) g->OnKeyDown(0, 0, IKeyPress(kVK_RETURN));
  };
  EXPECT_EQ(AskFromALoopPass(), "/home/user/Presets/Mine.tlpreset") << "the driver typed it while the prompt waited";
  EXPECT_EQ(idleDuring, 0);
  EXPECT_GE(framesWithPrompt, 1);
  EXPECT_FALSE(g->IsFilePromptOpen());

  const int idleAfterPrompt = idleTicks;
  const auto resumed = now;
  while (now < resumed + 100ms) loop.RunOnce();
  EXPECT_GT(idleTicks, idleAfterPrompt) << "idle runs again once the prompt has closed";
}

TEST_F(NestedMainLoopTest, AQuitRequestCancelsThePrompt) {
  driverStep = [this] {
    if (driverTicks == 5) loop.RequestQuit();
  };
  EXPECT_EQ(AskFromALoopPass(), "");
  EXPECT_TRUE(loop.QuitRequested());
  EXPECT_FALSE(g->IsFilePromptOpen());
  EXPECT_FALSE(g->IsInTextEntry());
}

}  // namespace
