// The real editor when its drawing surface is late: laid out once, on the retry that finds the
// surface, and the plug-in's open hook (which pushes every value) runs once, after the layout.
#include <gtest/gtest.h>

#include "platform/igraphics/core/IGraphics.h"
#include "tests/plugin/TestPlug.h"

namespace {

using iplug::igraphics::IGraphics;

// Counts the values the plug-in pushes towards the editor: its open hook pushes every one.
struct PushCountingPlug : plugin_test::TestPlug {
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override {
    ++pushes;
    if (GetUI() && GetUI()->NControls() == 0) ++pushesWithoutControls;
    plugin_test::TestPlug::SendParameterValueFromDelegate(paramIdx, value, normalized);
  }
  int pushes = 0;
  int pushesWithoutControls = 0;
};

TEST(VantrelDeferredEditor, LayoutAndOpenHookRunOnceOnTheRetryThatFindsTheSurface) {
  PushCountingPlug plug;
  auto make = plug.mMakeGraphicsFunc;
  plug.mMakeGraphicsFunc = [make] {
    iplug::IGraphicsSeam* seam = make();
    seam->AsGraphics()->ForceDrawContextFailures(2);  // at open and at the first retry
    return seam;
  };
  int layouts = 0;
  auto layout = plug.mLayoutFunc;
  plug.mLayoutFunc = [&](IGraphics* g) {
    ++layouts;
    layout(g);
  };

  plug.OpenWindow(nullptr);
  IGraphics& g = *plug.GetUI();
  for (int call = 0; call < 30; ++call) EXPECT_FALSE(g.RetryDeferredUIOpen()) << "call " << call;
  EXPECT_EQ(layouts, 0);
  EXPECT_EQ(plug.pushes, 0);
  EXPECT_EQ(g.NControls(), 0);

  EXPECT_TRUE(g.RetryDeferredUIOpen());
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(plug.pushes, plug.NParams());
  EXPECT_EQ(plug.pushesWithoutControls, 0) << "the open hook ran before the layout";
  EXPECT_GT(g.NControls(), 0);
  EXPECT_TRUE(g.DrawIfDirty());

  for (int call = 0; call < 60; ++call) EXPECT_TRUE(g.RetryDeferredUIOpen());
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(plug.pushes, plug.NParams());
  plug.CloseWindow();
}

}  // namespace
