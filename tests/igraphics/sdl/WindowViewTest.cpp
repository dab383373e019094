// The editor inside the app's SDL window: the window exists, as the editor's view, before the
// editor is laid out and its open hook runs, also when the build waits for the drawing context.
// SDL's offscreen driver stands in for a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/app/MainLoop.h"
#include "platform/igraphics/cairo/CairoGraphics.h"
#include "platform/igraphics/sdl/SdlHostWindow.h"
#include "platform/iplug/IPlugAPP.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace {

constexpr int kEditorWidth = 320;
constexpr int kEditorHeight = 200;

// What the editor saw of its window while it was built.
struct Sighting {
  bool hadView = false;
  bool viewWasVisible = true;
};

class WindowedPlug : public IPlugAPP {
 public:
  explicit WindowedPlug(int forcedContextFailures) : IPlugAPP(InstanceInfo{}, Config{}) {
    mMakeGraphicsFunc = [this, forcedContextFailures]() -> IGraphicsSeam* {
      auto* graphics = new CairoGraphics(*this, kEditorWidth, kEditorHeight);
      graphics->ForceDrawContextFailures(forcedContextFailures);
      return graphics;
    };
    mLayoutFunc = [this](IGraphics* graphics) { atLayout = Look(*graphics); };
  }
  void OnUIOpen() override { atOpen = Look(*GetUI()); }
  void ProcessBlock(double**, double**, int) override {}

  Sighting atLayout;
  Sighting atOpen;

 private:
  static Sighting Look(IGraphics& graphics) {
    Sighting seen;
    seen.hadView = graphics.GetWindow() != nullptr && graphics.GetWindow() == graphics.GetPlatformView();
    seen.viewWasVisible = graphics.GetPlatformView() && graphics.GetPlatformView()->Shown();
    return seen;
  }
};

class WindowViewTest : public ::testing::Test {
 protected:
  // The offscreen driver would load the system's GL library, whose buffers outlive its unloading
  // and fail the leak check; without it the window presents through SDL's software framebuffer.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_VIDEO_EGL_DRIVER", "no-gl-library-for-this-test", 1);
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_VIDEO_EGL_DRIVER");
  }

  WindowedPlug& Open(int forcedContextFailures) {
    plug = std::make_unique<WindowedPlug>(forcedContextFailures);
    std::string reason;
    EXPECT_TRUE(window.Open(*plug, loop, reason)) << reason;
    return *plug;
  }

  MainLoop loop;
  std::unique_ptr<WindowedPlug> plug;
  SdlHostWindow window;  // closed before the plug-in goes
};

TEST_F(WindowViewTest, TheEditorIsBuiltInsideAnExistingHiddenWindow) {
  WindowedPlug& plug = Open(0);
  EXPECT_TRUE(plug.atLayout.hadView);
  EXPECT_TRUE(plug.atOpen.hadView);
  // Shown only once it has the editor's size.
  EXPECT_FALSE(plug.atOpen.viewWasVisible);
  EXPECT_TRUE(window.Shown());
  EXPECT_EQ(plug.GetUI()->GetPlatformView(), &window);
}

TEST_F(WindowViewTest, ADeferredBuildFindsTheWindowWhenItFinallyRuns) {
  WindowedPlug& plug = Open(1);
  IGraphics& graphics = *plug.GetUI();
  ASSERT_TRUE(graphics.IsUIOpenDeferred());
  EXPECT_NE(graphics.GetWindow(), nullptr);
  ASSERT_TRUE(graphics.RetryDeferredUIOpen());
  EXPECT_TRUE(plug.atLayout.hadView);
  EXPECT_TRUE(plug.atOpen.hadView);
}

TEST_F(WindowViewTest, ClosingTheWindowTakesTheViewFromTheEditor) {
  WindowedPlug& plug = Open(0);
  window.Close();
  EXPECT_FALSE(window.Shown());
  EXPECT_FALSE(window.HasFocus());
  EXPECT_EQ(plug.GetUI(), nullptr);
}

}  // namespace
