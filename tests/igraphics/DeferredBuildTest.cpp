// The editor build that waits for the drawing context: layout and the open hook run once, on the
// retry that finds the context, and nothing is drawn or loaded before.
#include "CountingEditor.h"
#include "PixelProbe.h"
#include "platform/igraphics/core/EditorLog.h"
#include "platform/igraphics/core/IGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
using namespace iplug::igraphics;

// Fills its rectangle and counts how often it was asked to draw.
class CountingControl : public IControl {
 public:
  CountingControl(const IRECT& r, int& draws) : IControl(r), mDraws(draws) {}
  void Draw(IGraphics& g) override {
    ++mDraws;
    g.FillRect(COLOR_RED, mRECT);
  }

 private:
  int& mDraws;
};

// An editor whose layout loads a bitmap and attaches one counting control.
struct BuildCountingEditor : igraphics_test::CountingEditor {
  BuildCountingEditor()
      : CountingEditor([this](IGraphics& g) {
          layoutBitmapWidth = g.LoadBitmap("dot.png").W();
          g.AttachControl(new CountingControl(IRECT(0, 0, 10, 10), layoutDraws));
        }) {}
  int layoutBitmapWidth = -1;
  int layoutDraws = 0;
};

class DeferredBuild : public ::testing::Test {
 protected:
  DeferredBuild() {
    dir.WritePng("dot.png", 4, 4, [](int, int, unsigned char* p) { p[3] = 255; });
    SetEditorLogSink([this](const std::string& line) { log.push_back(line); });
  }
  ~DeferredBuild() override { SetEditorLogSink(nullptr); }

  igraphics_test::ScratchDir dir;
  igraphics_test::ResourceDirOverride useDir{dir.Path()};
  BuildCountingEditor delegate;
  std::vector<std::string> log;
};

TEST_F(DeferredBuild, BuildsOnTheFirstRetryThatFindsTheContext) {
  struct Case {
    int forcedFailures;
    int buildingCall;  // index of the RetryDeferredUIOpen call that builds; -1: built at open
  };
  // One failure is taken at open, one by each acting retry (calls 0, 30, 60, ...).
  for (const Case c : {Case{0, -1}, Case{1, 0}, Case{2, 30}, Case{3, 60}}) {
    SCOPED_TRACE("forced failures " + std::to_string(c.forcedFailures));
    BuildCountingEditor d;
    log.clear();
    IGraphics& g = d.Open(100, 80, c.forcedFailures);
    const bool deferred = c.buildingCall >= 0;
    EXPECT_EQ(g.IsUIOpenDeferred(), deferred);
    EXPECT_EQ(d.layouts, deferred ? 0 : 1);
    EXPECT_EQ(d.opens, deferred ? 0 : 1);

    // Something attached before the build is neither drawn now nor kept after it.
    int strayDraws = 0;
    if (deferred) g.AttachControl(new CountingControl(IRECT(20, 20, 30, 30), strayDraws));
    int call = 0;
    for (; call <= c.buildingCall; ++call) {
      if (call < c.buildingCall) {
        EXPECT_FALSE(g.RetryDeferredUIOpen()) << "call " << call;
        EXPECT_FALSE(g.DrawIfDirty());
        g.Draw();
      } else {
        EXPECT_TRUE(g.RetryDeferredUIOpen()) << "call " << call;
      }
    }
    EXPECT_EQ(strayDraws, 0);
    EXPECT_EQ(igraphics_test::PixelAt(CanvasOf(g).GetSurface(), 25, 25).a, 0)
        << "the surface was drawn on before the build";

    EXPECT_FALSE(g.IsUIOpenDeferred());
    EXPECT_EQ(d.layouts, 1);
    EXPECT_EQ(d.opens, 1);
    EXPECT_EQ(g.NControls(), 1) << "the editor is laid out afresh";
    EXPECT_EQ(d.layoutBitmapWidth, 4);
    EXPECT_TRUE(g.DrawIfDirty()) << "every control is dirty after the build";
    EXPECT_EQ(d.layoutDraws, 1);
    EXPECT_EQ(igraphics_test::PixelAt(CanvasOf(g).GetSurface(), 5, 5).a, 255);

    for (int more = 0; more < 40; ++more) EXPECT_TRUE(g.RetryDeferredUIOpen());
    EXPECT_EQ(d.layouts, 1);
    EXPECT_EQ(d.opens, 1);
    EXPECT_EQ(static_cast<int>(std::count(log.begin(), log.end(), "ulvane/editor: editor build deferred")),
              deferred ? 1 : 0);
  }
}

TEST_F(DeferredBuild, BitmapsAreEmptyWhileTheBuildWaitsAndRealAfter) {
  IGraphics& g = delegate.Open(100, 80, 2);
  const IBitmap waiting = g.LoadBitmap("dot.png");
  EXPECT_EQ(waiting.W(), 0);
  EXPECT_EQ(waiting.H(), 0);
  EXPECT_EQ(waiting.GetName(), "");
  EXPECT_FALSE(g.RetryDeferredUIOpen());
  EXPECT_EQ(g.LoadBitmap("dot.png").W(), 0) << "a failed retry leaves the context not ready";

  for (int call = 1; call <= 30; ++call) g.RetryDeferredUIOpen();
  const IBitmap loaded = g.LoadBitmap("dot.png");
  EXPECT_EQ(loaded.W(), 4) << "an empty answer while waiting must not be remembered as missing";
  EXPECT_EQ(loaded.GetName(), "dot.png");
}

}  // namespace
