/*
 * Pins down what the plug-in registers: its parameters, display texts, configuration, editor size,
 * factory presets and creation function. The expected parameters are written out by hand in kTable
 * instead of being taken from the engine, so a change there shows up as a failure here. The
 * position of a row in that table is the parameter's index, which is also the order in which
 * preset chunks hold their values. The tests share no plug-in; each creates its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterEngine/FactoryPresets.h"
#include "tests/plugin/TestPlug.h"

namespace {

using iplug::IParam;
using plugin_test::TestPlug;

// What a saved state relies on: the values are stored in this order, clamped to these ranges,
// and a value a state lacks takes its default.
struct Expected {
  const char* name;
  double min, max, def;
};

// A row too many does not compile. A row too few leaves a null name at the end, which fails the
// name comparison.
const Expected kTable[fe::kNumParams] = {
    {"FLAVOR", 0, 10, 0},
    {"CUTOFF", 20, 20000, 1200},
    {"PEAK", 0, 1, 0.35},
    {"TYPE", 0, 1, 0},
    {"DRIVE", 0, 1, 0.1},
    {"SOURCE", 0, 2, 0},
    {"MOVE", -1, 1, 0},
    {"SPEED", 0, 1, 0.4},
    {"MIX", 0, 1, 1},
    {"PING", 0, 1, 0},
    {"PROCESSING", 0, 1, 1},
    {"KEY TRACK", 0, 1, 1},
    {"PING SENSE", 0, 1, 0.5},
    {"TWIN DUAL", 0, 1, 1},
    {"TWIN CUTOFF A", 20, 20000, 600},
    {"TWIN CUTOFF B", 20, 20000, 1800},
    {"TWIN RES A", 0, 1, 0.35},
    {"TWIN RES B", 0, 1, 0.35},
    {"TWIN TYPE A", 0, 1, 0},
    {"TWIN TYPE B", 0, 1, 0},
    {"TWIN BALANCE", 0, 1, 0.5},
    {"TWIN LINK", 0, 1, 0},
    {"SCREAM DUAL", 0, 1, 0},
    {"SCREAM HP CUTOFF", 20, 20000, 200},
    {"SCREAM LP CUTOFF", 20, 20000, 2000},
    {"SCREAM HP RES", 0, 1, 0.35},
    {"SCREAM LP RES", 0, 1, 0.35},
    {"GATE TAIL", 0.25, 4, 1},
    {"GATE STRIKE", 0, 1, 1},
    {"OUTPUT", -24, 12, 0},
    {"STEREO SPREAD", 0, 1, 1},
    {"GATE SHAPE", 0, 1, 0},
    {"CHAOS BITE", 0, 1, 0},
    {"PERF XY", 0, 1, 0},
    {"PERF X", 0, 1, 0.5},
    {"PERF Y", 0, 1, 0.35},
    {"PERF WAH", 0, 1, 0},
    {"PERF WAH POS", 0, 1, 0.5},
    {"PERF KILL", 0, 1, 0},
    {"PERF RISE", 0, 1, 0},
    {"PERF DRY", 0, 1, 0},
    {"PERF STRIKE", 0, 1, 0},
};

TEST(VantrelRegistration, EveryParameterKeepsItsPlaceRangeAndDefault) {
  TestPlug plug;
  ASSERT_EQ(plug.NParams(), fe::kNumParams);
  for (int i = 0; i < fe::kNumParams; ++i) {
    const Expected& e = kTable[i];
    const IParam& p = *plug.GetParam(i);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(p.GetName(), e.name);
    EXPECT_EQ(p.GetMin(), e.min);
    EXPECT_EQ(p.GetMax(), e.max);
    EXPECT_EQ(p.GetDefault(), e.def);
    // A new plug-in must already hold its defaults, before any state or preset is loaded.
    EXPECT_EQ(p.Value(), e.def);
  }
}

TEST(VantrelRegistration, DisplayTextsReadAsAUserExpects) {
  TestPlug plug;
  // The values are plain ones, not normalised. Switches and lists show a text without a unit,
  // while the others show their own number of decimals, with a unit where they have one.
  const struct {
    int idx;
    double value;
    const char* shown;
  } cases[] = {{fe::kCutoff, 1200, "1200.00 Hz"}, {fe::kOutput, -3.5, "-3.5 dB"}, {fe::kFlavor, 0, "CREAM"},
               {fe::kTwinDual, 1, "on"},          {fe::kPing, 0, "off"},          {fe::kGateTail, 1, "1.00 x"},
               {fe::kProcessing, 0, "Med"},       {fe::kPeak, 0.35, "0.350"},     {fe::kSource, 2, "PLAY"}};
  for (const auto& c : cases) {
    plug.GetParam(c.idx)->Set(c.value);
    std::string shown;
    plug.GetParam(c.idx)->GetDisplayWithLabel(shown);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(VantrelRegistration, ConfigurationFrameAndEditorSize) {
  TestPlug plug;
  const iplug::Config& config = plug.GetConfig();
  EXPECT_EQ(config.nPresets, 23);
  EXPECT_EQ(config.channelIOStr, "1-2 2-2");
  EXPECT_STREQ(plug.GetPluginName(), "Tawny Lark");
  EXPECT_STREQ(plug.GetMfrName(), "Quill Harbor");
  EXPECT_EQ(plug.GetPluginVersion(), 0x10004);
  EXPECT_EQ(config.uniqueID, 0x566E7472);
  EXPECT_EQ(config.mfrID, 0x516C4862);
  EXPECT_TRUE(config.plugDoesMidiIn);
  EXPECT_FALSE(config.plugDoesChunks);
  EXPECT_EQ(plug.MaxNChannels(iplug::kInput), 2);
  EXPECT_EQ(plug.MaxNChannels(iplug::kOutput), 2);
  EXPECT_EQ(plug.GetTailSize(), iplug::kTailInfinite);
  EXPECT_EQ(plug.GetLatency(), 0);
  EXPECT_EQ(plug.GetEditorWidth(), 869);
  EXPECT_EQ(plug.GetEditorHeight(), 652);
  // This comes last because the width of 869 above belongs to the editor before it is collapsed.
  plug.SetExpanded(false);
  EXPECT_EQ(plug.EditorWidth(), 460);
}

TEST(VantrelRegistration, FactoryPresetsAreTaglessChunksOfTheBank) {
  TestPlug plug;
  const auto& bank = fe::FactoryPresets();
  ASSERT_EQ(plug.NPresets(), 23);
  for (int k = 0; k < plug.NPresets(); ++k) {
    SCOPED_TRACE(bank[k].name);
    EXPECT_STREQ(plug.GetPresetName(k), bank[k].name);
    const iplug::IByteChunk& chunk = *plug.GetPresetChunk(k);
    // 42 values of 8 bytes make 336, which leaves no room for a state tag.
    ASSERT_EQ(chunk.Size(), 336);
    for (int i = 0; i < fe::kNumParams; ++i) {
      double value = 0;
      // Get returns the position after what it read, so the last value, at 328, must return 336.
      EXPECT_EQ(chunk.Get(&value, 8 * i), 8 * (i + 1));
      EXPECT_EQ(value, bank[k].values[i]) << i;
    }
  }
}

TEST(VantrelRegistration, MakePlugCreatesThePlugIn) {
  std::unique_ptr<iplug::IPlugAPP> plug(iplug::MakePlug(iplug::InstanceInfo{}));
  // The cast checks that the pointer to the base class really holds a Vantrel.
  ASSERT_NE(dynamic_cast<Vantrel*>(plug.get()), nullptr);
  EXPECT_EQ(plug->NParams(), 42);
}

}  // namespace
