/*
 * Checks the exchange between the plug-in and its editor: what is pushed on opening and restoring,
 * when a relayout or a new latency is carried out, how gestures are logged, and in which order
 * closing takes things down. The tests make their own TestPlug, mostly open a fake editor on it,
 * and read the effects from what the plug-in and that editor have recorded. Relayouts and latency
 * reports wait for OnIdle, so the tests call it by hand, and once more where a further tick must
 * do nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/plugin/TestPlug.h"

namespace {

using plugin_test::TestPlug;
using test_support::FakeGraphicsSeam;

// Counts the layout runs of a plug-in's editor.
int& CountLayouts(TestPlug& plug) {
  // The counter is static, so the wrapper can raise it without capturing it and the returned
  // reference stays valid. A second call resets it, so one plug-in can be counted at a time.
  static int runs;
  runs = 0;
  auto layout = plug.mLayoutFunc;
  plug.mLayoutFunc = [layout](iplug::igraphics::IGraphics* graphics) {
    ++runs;
    layout(graphics);
  };
  return runs;
}

TEST(VantrelEditor, OpeningPushesEveryValueToTheControls) {
  TestPlug plug;
  plug.GetParam(fe::kCutoff)->Set(200.0);
  FakeGraphicsSeam& editor = plug.OpenFakeEditor();
  // Updates arrive in parameter order, which lets the checks below index them by parameter.
  ASSERT_EQ(plug.editor.controlUpdates.size(), 42u);
  EXPECT_NEAR(plug.editor.controlUpdates[fe::kCutoff].second, 1.0 / 3, 1e-12);
  EXPECT_EQ(plug.editor.controlUpdates[fe::kGateTail].second, 0.5);
  EXPECT_EQ(plug.editor.opens, 1);
  EXPECT_FALSE(plug.DriverActive());
  EXPECT_EQ(&editor, plug.GetGraphicsSeam());
}

TEST(VantrelEditor, RestoreMarksItsPushesAsRestoring) {
  TestPlug plug;
  plug.OpenFakeEditor();
  int restoringPushes = 0;
  // The flag is sampled at the moment of the push, since it is down again once OnRestoreState has
  // returned.
  plug.editor.onControlUpdate = [&] { restoringPushes += plug.Restoring() ? 1 : 0; };
  plug.SendParameterValueFromDelegate(fe::kPeak, 0.5, true);
  EXPECT_EQ(restoringPushes, 0);
  plug.OnRestoreState();
  EXPECT_EQ(restoringPushes, 42);
  EXPECT_FALSE(plug.Restoring());
}

TEST(VantrelEditor, RelayoutRequestResizesAndRebuildsOnlyAnOpenEditor) {
  TestPlug plug;
  int& layouts = CountLayouts(plug);
  plug.SetExpanded(false);
  plug.RequestRelayout();
  plug.OnIdle();  // no editor: the request is dropped

  FakeGraphicsSeam& editor = plug.OpenFakeEditor();
  EXPECT_EQ(layouts, 1);
  plug.OnIdle();
  EXPECT_TRUE(plug.editor.resizes.empty()) << "a dropped request must not resize the reopened editor";

  // The draw scale travels separately: the resize stays 460 by 652 points and is not doubled to
  // 920 by 1304.
  editor.drawScale = 2.0f;
  plug.RequestRelayout();
  plug.OnIdle();
  // A second tick shows that the request is used up: one resize, and two layouts counting the one
  // at opening.
  plug.OnIdle();
  ASSERT_EQ(plug.editor.resizes.size(), 1u);
  const FakeGraphicsSeam::ResizeCall& resize = plug.editor.resizes[0];
  EXPECT_EQ(resize.width, 460);
  EXPECT_EQ(resize.height, 652);
  EXPECT_EQ(resize.scale, 2.0f);
  EXPECT_TRUE(resize.needsPlatformResize);
  EXPECT_EQ(layouts, 2);
}

TEST(VantrelEditor, PendingLatencyIsReportedOnlyAtIdleAndOnlyWhenItChanges) {
  TestPlug plug;
  plug.OnIdle();  // nothing pending: -1 is never reported
  EXPECT_TRUE(plug.reportedLatencies.empty());

  plug.SendParameterValueFromUI(fe::kProcessing, 0.0);  // Med: CREAM runs at x2
  EXPECT_TRUE(plug.reportedLatencies.empty()) << "reported before the idle tick";
  plug.OnIdle();
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31}));
  plug.OnIdle();
  plug.SendParameterValueFromUI(fe::kFlavor, 0.5);  // CHAOS always runs at x4
  plug.OnIdle();
  plug.SendParameterValueFromUI(fe::kProcessing, 1.0);  // High: still 46
  plug.OnIdle();
  // 46 appears once although two changes lead to it, because an unchanged latency is not reported
  // again.
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31, 46}));
  EXPECT_EQ(plug.GetLatency(), 46);
}

TEST(VantrelEditor, GesturesAreCountedBeforeTheyReachThePlatform) {
  TestPlug plug;
  plug.BeginInformHostOfParamChangeFromUI(fe::kCutoff);
  plug.SendParameterValueFromUI(5, 1.7);
  plug.EndInformHostOfParamChangeFromUI(fe::kCutoff);
  plug.SendParameterValueFromUI(99, 0.25);  // logged, but no parameter to set
  const QHUIGestureLog& log = plug.GestureLog();
  EXPECT_EQ(log.begins, 1);
  EXPECT_EQ(log.ends, 1);
  EXPECT_EQ(log.sends, 2);
  EXPECT_EQ(log.lastBeginParam, fe::kCutoff);
  EXPECT_EQ(log.lastSendParam, 99);
  EXPECT_EQ(log.lastSendValue, 0.25);
  EXPECT_EQ(plug.GetParam(5)->Value(), 2.0) << "SOURCE clamps to its last entry";
  EXPECT_EQ(plug.changes, (std::vector<int>{5}));

  // The log keeps just the latest send, which 99 has overwritten above, so a new plug-in shows
  // that 1.7 is logged without clamping.
  TestPlug fresh;
  fresh.SendParameterValueFromUI(5, 1.7);
  EXPECT_EQ(fresh.GestureLog().lastSendValue, 1.7) << "recorded exactly as sent";
  EXPECT_EQ(fresh.GestureLog().lastBeginParam, -1);
}

// Its destructor writes to the log it refers to, which makes the moment of destruction visible;
// the log must outlive the driver.
class RecordingDriver : public qhui::Driver {
 public:
  explicit RecordingDriver(std::vector<std::string>& log) : mLog(log) {}
  ~RecordingDriver() override { mLog.push_back("driver destroyed"); }

 private:
  std::vector<std::string>& mLog;
};

TEST(VantrelEditor, CloseDestroysTheDriverBeforeRunningTheCloseHookOnce) {
  TestPlug plug;
  std::vector<std::string> log;
  int starts = 0;
  plug.SetDriverStarter([&](Vantrel&) {
    ++starts;
    return std::make_unique<RecordingDriver>(log);
  });
  plug.OpenFakeEditor();
  plug.OnUIOpen();  // a driver already runs: none is started again
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(plug.DriverActive());
  // Set after opening, because the layout that runs at opening drops an earlier hook.
  plug.SetEditorCloseHook(
      [&] { log.push_back(plug.editor.destroyed ? "hook after the editor went" : "hook with the editor"); });
  plug.CloseWindow();
  EXPECT_EQ(log, (std::vector<std::string>{"driver destroyed", "hook with the editor"}));
  plug.OnUIClose();  // the hook ran and went: nothing left to run
  EXPECT_EQ(log.size(), 2u);
}

TEST(VantrelEditor, LayoutReplacesTheCloseHook) {
  TestPlug plug;
  bool ran = false;
  plug.SetEditorCloseHook([&] { ran = true; });
  plug.OpenFakeEditor();  // the layout clears the hook of an earlier editor
  plug.CloseWindow();
  EXPECT_FALSE(ran);
}

TEST(VantrelEditor, TextEntryQueryNeedsTheEditorItsEntryControlAndAnOpenEntry) {
  TestPlug plug;
  EXPECT_FALSE(Vantrel::IsTextEntryInProgress(&plug));
  FakeGraphicsSeam& editor = plug.OpenFakeEditor();
  const struct {
    bool hasControl, inEntry, expected;
  } cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    editor.hasTextEntryControl = c.hasControl;
    editor.inTextEntry = c.inEntry;
    EXPECT_EQ(Vantrel::IsTextEntryInProgress(&plug), c.expected) << c.hasControl << c.inEntry;
  }
}

}  // namespace
