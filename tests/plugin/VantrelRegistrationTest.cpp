#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterEngine/FactoryPresets.h"
#include "tests/plugin/TestPlug.h"

namespace {

using iplug::IParam;
using plugin_test::TestPlug;

struct Expected {
  const char* name;
  IParam::EParamType type;
  double min, max, def;
  const char* label;
  double step;
  bool exp;
  std::vector<std::string> texts;
};

constexpr auto D = IParam::kTypeDouble;
constexpr auto B = IParam::kTypeBool;
constexpr auto E = IParam::kTypeEnum;
const std::vector<std::string> kOffOn = {"off", "on"};

const Expected kTable[fe::kNumParams] = {
    {"FLAVOR",
     E,
     0,
     10,
     0,
     "",
     1,
     false,
     {"CREAM", "ACID", "SAND", "SCREAM", "LIQUID", "CHAOS", "GATE", "TWIN", "COMB", "WAH", "CHIP"}},
    {"CUTOFF", D, 20, 20000, 1200, "Hz", 0.01, true, {}},
    {"PEAK", D, 0, 1, 0.35, "", 0.001, false, {}},
    {"TYPE", D, 0, 1, 0, "", 0.001, false, {}},
    {"DRIVE", D, 0, 1, 0.1, "", 0.001, false, {}},
    {"SOURCE", E, 0, 2, 0, "", 1, false, {"FOLLOW", "WAVE", "PLAY"}},
    {"MOVE", D, -1, 1, 0, "", 0.001, false, {}},
    {"SPEED", D, 0, 1, 0.4, "", 0.001, false, {}},
    {"MIX", D, 0, 1, 1, "", 0.001, false, {}},
    {"PING", B, 0, 1, 0, "", 1, false, kOffOn},
    {"PROCESSING", E, 0, 1, 1, "", 1, false, {"Med", "High"}},
    {"KEY TRACK", D, 0, 1, 1, "", 0.001, false, {}},
    {"PING SENSE", D, 0, 1, 0.5, "", 0.001, false, {}},
    {"TWIN DUAL", B, 0, 1, 1, "", 1, false, kOffOn},
    {"TWIN CUTOFF A", D, 20, 20000, 600, "Hz", 0.01, true, {}},
    {"TWIN CUTOFF B", D, 20, 20000, 1800, "Hz", 0.01, true, {}},
    {"TWIN RES A", D, 0, 1, 0.35, "", 0.001, false, {}},
    {"TWIN RES B", D, 0, 1, 0.35, "", 0.001, false, {}},
    {"TWIN TYPE A", D, 0, 1, 0, "", 0.001, false, {}},
    {"TWIN TYPE B", D, 0, 1, 0, "", 0.001, false, {}},
    {"TWIN BALANCE", D, 0, 1, 0.5, "", 0.001, false, {}},
    {"TWIN LINK", B, 0, 1, 0, "", 1, false, kOffOn},
    {"SCREAM DUAL", B, 0, 1, 0, "", 1, false, kOffOn},
    {"SCREAM HP CUTOFF", D, 20, 20000, 200, "Hz", 0.01, true, {}},
    {"SCREAM LP CUTOFF", D, 20, 20000, 2000, "Hz", 0.01, true, {}},
    {"SCREAM HP RES", D, 0, 1, 0.35, "", 0.001, false, {}},
    {"SCREAM LP RES", D, 0, 1, 0.35, "", 0.001, false, {}},
    {"GATE TAIL", D, 0.25, 4, 1, "x", 0.01, true, {}},
    {"GATE STRIKE", D, 0, 1, 1, "", 0.001, false, {}},
    {"OUTPUT", D, -24, 12, 0, "dB", 0.1, false, {}},
    {"STEREO SPREAD", D, 0, 1, 1, "", 0.001, false, {}},
    {"GATE SHAPE", D, 0, 1, 0, "", 0.001, false, {}},
    {"CHAOS BITE", D, 0, 1, 0, "", 0.001, false, {}},
    {"PERF XY", B, 0, 1, 0, "", 1, false, kOffOn},
    {"PERF X", D, 0, 1, 0.5, "", 0.001, false, {}},
    {"PERF Y", D, 0, 1, 0.35, "", 0.001, false, {}},
    {"PERF WAH", B, 0, 1, 0, "", 1, false, kOffOn},
    {"PERF WAH POS", D, 0, 1, 0.5, "", 0.001, false, {}},
    {"PERF KILL", B, 0, 1, 0, "", 1, false, kOffOn},
    {"PERF RISE", B, 0, 1, 0, "", 1, false, kOffOn},
    {"PERF DRY", B, 0, 1, 0, "", 1, false, kOffOn},
    {"PERF STRIKE", D, 0, 1, 0, "", 0.001, false, {}},
};

TEST(VantrelRegistration, EveryParameterIsRegisteredAsTheTableSays) {
  TestPlug plug;
  ASSERT_EQ(plug.NParams(), fe::kNumParams);
  for (int i = 0; i < fe::kNumParams; ++i) {
    const Expected& e = kTable[i];
    const IParam& p = *plug.GetParam(i);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(p.GetName(), e.name);
    EXPECT_STREQ(p.GetName(), fe::kPSpecs[i].name);
    EXPECT_EQ(p.Type(), e.type);
    EXPECT_EQ(p.GetMin(), e.min);
    EXPECT_EQ(p.GetMax(), e.max);
    EXPECT_EQ(p.GetDefault(), e.def);
    EXPECT_EQ(p.Value(), e.def);
    EXPECT_STREQ(p.GetLabel(), e.label);
    EXPECT_EQ(p.GetStep(), e.step);
    EXPECT_EQ(p.GetShape(), e.exp ? IParam::EShape::Exp : IParam::EShape::Linear);
    EXPECT_EQ(p.GetFlags(), 0);
    EXPECT_STREQ(p.GetGroup(), "");
    ASSERT_EQ(p.NDisplayTexts(), static_cast<int>(e.texts.size()));
    for (int t = 0; t < p.NDisplayTexts(); ++t) EXPECT_EQ(p.GetDisplayText(t), e.texts[t]);
    EXPECT_EQ(plug.MirroredValue(i), e.def);
  }
}

TEST(VantrelRegistration, DisplayTextsReadAsAUserExpects) {
  TestPlug plug;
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
    ASSERT_EQ(chunk.Size(), 336);
    for (int i = 0; i < fe::kNumParams; ++i) {
      double value = 0;
      EXPECT_EQ(chunk.Get(&value, 8 * i), 8 * (i + 1));
      EXPECT_EQ(value, bank[k].values[i]) << i;
    }
  }
}

TEST(VantrelRegistration, MakePlugCreatesThePlugIn) {
  std::unique_ptr<iplug::IPlugAPP> plug(iplug::MakePlug(iplug::InstanceInfo{}));
  ASSERT_NE(dynamic_cast<Vantrel*>(plug.get()), nullptr);
  EXPECT_EQ(plug->NParams(), 42);
}

}  // namespace
