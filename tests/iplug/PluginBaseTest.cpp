/*
 * Drives a small plug-in through parameter changes, presets, and the opening and closing of its
 * editor, and checks which hooks run and in what order. RecordingPlug writes its notifications to
 * log, and the tests compare that log as a whole, so an extra, missing or swapped call fails. The
 * fake graphics object reports into the plug's record, which can still be read after the object
 * itself is deleted. Tests with an editor must set mMakeGraphicsFunc before they call OpenWindow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/iplug/IPlugAPP.h"
#include "tests/support/FakeGraphicsSeam.h"

namespace {

using iplug::EParamSource;
using iplug::IByteChunk;
using test_support::FakeGraphicsSeam;

// Two presets means two free slots, which the preset test fills and then overruns. The channel
// text lists two layouts, and the larger count on each side becomes the maximum.
iplug::Config TwoParamConfig() {
  iplug::Config config;
  config.nParams = 2;
  config.nPresets = 2;
  config.channelIOStr = "1-2 2-2";
  return config;
}

// Records every hook as a line, in call order.
class RecordingPlug : public iplug::IPlugAPP {
 public:
  // The base constructor has already made the parameters from nParams, so they can be set up here
  // by index.
  RecordingPlug() : IPlugAPP(iplug::InstanceInfo{}, TwoParamConfig()) {
    GetParam(0)->InitDouble("A", 0.5, 0.0, 1.0, 0.001);
    GetParam(1)->InitEnum("B", 0, {"x", "y", "z"});
  }
  using iplug::IPlugAPIBase::OnParamChange;
  // This override alone would hide the base class's other overloads of the same name; the using
  // line keeps them callable.
  void OnParamChange(int idx) override { log.push_back("change " + std::to_string(idx)); }
  void OnParamChangeUI(int idx, EParamSource source) override {
    // The source is logged as its enum number, so reordering EParamSource would break the expected
    // lines.
    log.push_back("ui " + std::to_string(idx) + " src " + std::to_string(source));
  }
  void OnUIOpen() override { log.push_back(GetGraphicsSeam() ? "open with context" : "open without context"); }
  // Tells whether the graphics object was still alive when the hook ran; the expected line is the
  // plain "close".
  void OnUIClose() override { log.push_back(record.destroyed ? "close after delete" : "close"); }
  void OnRestoreState() override {
    // Logged before the base call, which itself triggers the "ui" lines that must follow.
    log.push_back("restore");
    IPlugAPP::OnRestoreState();
  }
  // A one-byte state: the first parameter's value in tenths; a zero byte is refused.
  int UnserializeState(const IByteChunk& chunk, int pos) override {
    uint8_t tenths = 0;
    const int end = chunk.Get(&tenths, pos);
    // The refusal comes before Set, so a rejected chunk leaves the parameter untouched.
    if (end < 0 || tenths == 0) return -1;
    GetParam(0)->Set(tenths / 10.0);
    return end;
  }
  void ProcessBlock(double**, double**, int) override {}

  std::vector<std::string> log;
  FakeGraphicsSeam::Record record;
};

TEST(PluginBase, SendFromUISetsTheValueThenRunsBothHooksAndIgnoresUnknownIndices) {
  RecordingPlug plug;
  // The value is normalized: 0.9 over entries 0 to 2 is 1.8, which rounds to 2.
  plug.SendParameterValueFromUI(1, 0.9);
  EXPECT_EQ(plug.GetParam(1)->Value(), 2.0);
  plug.SendParameterValueFromUI(2, 0.5);
  plug.SendParameterValueFromUI(-1, 0.5);
  const std::vector<std::string> expected = {"change 1", "ui 1 src 3"};
  EXPECT_EQ(plug.log, expected);
}

TEST(PluginBase, ParamResetInterleavesBothHooksInIndexOrder) {
  RecordingPlug plug;
  plug.OnParamReset(iplug::kReset);
  const std::vector<std::string> expected = {"change 0", "ui 0 src 0", "change 1", "ui 1 src 0"};
  EXPECT_EQ(plug.log, expected);
}

TEST(PluginBase, RestorePresetReportsWhetherTheChunkWasApplied) {
  RecordingPlug plug;
  IByteChunk good, refused;
  const uint8_t three = 3, zero = 0;
  good.Put(&three);
  refused.Put(&zero);
  EXPECT_TRUE(plug.MakePresetFromChunk("good", good));
  EXPECT_TRUE(plug.MakePresetFromChunk("refused", refused));
  EXPECT_FALSE(plug.MakePresetFromChunk("one too many", good));
  EXPECT_EQ(plug.NPresets(), 2);
  EXPECT_STREQ(plug.GetPresetName(0), "good");
  EXPECT_EQ(plug.GetPresetName(2), nullptr);

  // Slot 1 exists but holds the chunk that UnserializeState refuses; -1 and 2 name no slot. In
  // each case the parameter keeps its default and no hook runs, not even the restore hook.
  for (int idx : {1, -1, 2}) {
    EXPECT_FALSE(plug.RestorePreset(idx)) << idx;
    EXPECT_EQ(plug.GetParam(0)->Value(), 0.5) << idx;
  }
  EXPECT_TRUE(plug.log.empty());
  EXPECT_TRUE(plug.RestorePreset(0));
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 0.3);
  // OnRestoreState pushes each value to the editor side.
  const std::vector<std::string> expected = {"restore", "ui 0 src 4", "ui 1 src 4"};
  EXPECT_EQ(plug.log, expected);
}

TEST(PluginBase, OpenWindowStoresTheContextBeforeTheLayoutAndOpenHook) {
  RecordingPlug plug;
  // The factory hands over a bare pointer that the plug-in then owns: CloseWindow deletes it, as
  // record.destroyed shows.
  plug.mMakeGraphicsFunc = [&] { return new FakeGraphicsSeam(plug.record); };
  plug.mLayoutFunc = [&](iplug::igraphics::IGraphics*) {
    // The layout may ask the plug-in for its graphics object, so that must be stored before this
    // runs.
    plug.log.push_back(plug.GetGraphicsSeam() ? "layout with context" : "layout without context");
  };
  EXPECT_NE(plug.OpenWindow(nullptr), nullptr);
  EXPECT_EQ(plug.record.opens, 1);
  plug.CloseWindow();
  EXPECT_EQ(plug.GetGraphicsSeam(), nullptr);
  EXPECT_TRUE(plug.record.destroyed);
  plug.CloseWindow();  // nothing open: no second close hook
  const std::vector<std::string> expected = {"layout with context", "open with context", "close"};
  EXPECT_EQ(plug.log, expected);
  EXPECT_EQ(plug.record.closes, 1);
}

TEST(PluginBase, WithoutADrawingContextTheEditorIsNotBuiltYet) {
  RecordingPlug plug;
  // With the fake built this way OpenWindow still succeeds and keeps the object, but neither the
  // layout nor the open hook runs, so the build can happen later.
  plug.mMakeGraphicsFunc = [&] { return new FakeGraphicsSeam(plug.record, false); };
  plug.mLayoutFunc = [&](iplug::igraphics::IGraphics*) { plug.log.push_back("layout"); };
  EXPECT_NE(plug.OpenWindow(nullptr), nullptr);
  EXPECT_TRUE(plug.log.empty());
  EXPECT_NE(plug.GetGraphicsSeam(), nullptr);

  // Having no factory and having one that returns null end alike: no window and no hooks.
  RecordingPlug noEditor;
  EXPECT_EQ(noEditor.OpenWindow(nullptr), nullptr);
  noEditor.mMakeGraphicsFunc = [] { return nullptr; };
  EXPECT_EQ(noEditor.OpenWindow(nullptr), nullptr);
  EXPECT_TRUE(noEditor.log.empty());
}

TEST(PluginBase, SendFromDelegateUpdatesBoundControlsWithoutSettingTheParameter) {
  RecordingPlug plug;
  plug.SendParameterValueFromDelegate(1, 2.0, false);  // no editor: only the hook
  plug.mMakeGraphicsFunc = [&] { return new FakeGraphicsSeam(plug.record); };
  plug.OpenWindow(nullptr);
  // Drops the lines from the call without an editor and from the opening, leaving just the two
  // calls below.
  plug.log.clear();
  // The flag says whether the value is already normalized. Controls receive normalized values, so
  // the plain 2.0 of 0 to 2 arrives as 1.0, while 0.25 passes through unchanged. The parameters
  // keep their defaults, because this call only informs the editor side.
  plug.SendParameterValueFromDelegate(1, 2.0, false);
  plug.SendParameterValueFromDelegate(0, 0.25, true);
  EXPECT_EQ(plug.GetParam(1)->Value(), 0.0);
  EXPECT_EQ(plug.GetParam(0)->Value(), 0.5);
  const std::vector<std::pair<int, double>> updates = {{1, 1.0}, {0, 0.25}};
  EXPECT_EQ(plug.record.controlUpdates, updates);
  const std::vector<std::string> expected = {"ui 1 src 4", "ui 0 src 4"};
  EXPECT_EQ(plug.log, expected);
}

TEST(PluginBase, ProcessingFrameComesFromTheChannelText) {
  RecordingPlug plug;
  EXPECT_EQ(plug.GetAPI(), iplug::kAPIAPP);
  EXPECT_EQ(plug.MaxNChannels(iplug::kInput), 2);
  EXPECT_EQ(plug.MaxNChannels(iplug::kOutput), 2);
  plug.SetChannelConnections(iplug::kInput, 1);
  EXPECT_EQ(plug.NChannelsConnected(iplug::kInput), 1);
  // Requests are clamped to between 0 and the maximum of 2, so 5 gives 2 and -1 gives 0.
  plug.SetChannelConnections(iplug::kInput, 5);
  EXPECT_EQ(plug.NChannelsConnected(iplug::kInput), 2);
  plug.SetChannelConnections(iplug::kInput, -1);
  EXPECT_EQ(plug.NChannelsConnected(iplug::kInput), 0);
  EXPECT_EQ(plug.GetTempo(), 0.0);
  plug.SetLatency(46);
  EXPECT_EQ(plug.GetLatency(), 46);
}

// Layouts are separated by spaces, and a word that is not two numbers around a dash is skipped, so
// "junk" does not spoil the rest. A trailing character, as in "1-2x", invalidates its word.
TEST(PluginBase, ChannelTextParsing) {
  const struct {
    const char* text;
    bool ok;
    int in, out;
  } cases[] = {{"1-2 2-2", true, 2, 2}, {"0-2", true, 0, 2},  {"2-2 junk 1-1", true, 2, 2},
               {"", false, 0, 0},       {"a-b", false, 0, 0}, {"1-2x", false, 0, 0}};
  for (const auto& c : cases) {
    // Started at -1 to prove that a failed parse writes zeros instead of leaving the outputs
    // alone.
    int in = -1, out = -1;
    EXPECT_EQ(iplug::ParseChannelIO(c.text, in, out), c.ok) << c.text;
    EXPECT_EQ(in, c.in) << c.text;
    EXPECT_EQ(out, c.out) << c.text;
  }
  // The first character lands in the highest byte: 'V' is 0x56.
  EXPECT_EQ(iplug::FourCharCode("Vntr"), 0x566E7472);
  EXPECT_EQ(iplug::FourCharCode("QlHb"), 0x516C4862);
}

}  // namespace
