/*
 * Checks the factory bank in three respects: the order and naming of its records, their values
 * against the ranges and defaults in the parameter table, and the storage behind it. Values are
 * indexed by parameter, so one index gives a preset's value and its table row. Tests only read the
 * bank through the reference they get, and they address single presets by position, so reordering
 * the bank breaks them.
 */
#include "FilterEngine/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parameters that select or switch something but are stored as doubles, like all preset values.
const fe::PParam kWholeNumberParams[] = {fe::kFlavor,   fe::kSource,   fe::kPing,      fe::kProcessing,
                                         fe::kTwinDual, fe::kTwinLink, fe::kScreamDual};

TEST(FactoryPresets, BankHoldsInitThenTwoRecordsPerFlavorInOrder) {
  const auto& bank = fe::FactoryPresets();
  // One Init plus two records for each of 11 flavors. It asserts because the code below indexes
  // the bank.
  ASSERT_EQ(bank.size(), 23u);
  EXPECT_STREQ(bank[0].name, "Init");
  for (int i = 1; i < fe::kNumFactoryPresets; ++i) {
    const fe::FactoryPreset& preset = bank[i];
    SCOPED_TRACE(preset.name);
    const double flavor = preset.values[fe::kFlavor];
    // Integer division pairs the records: 1 and 2 give flavor 0, 21 and 22 give flavor 10.
    EXPECT_EQ(flavor, (i - 1) / 2);
    const std::string prefix = std::string(fe::FlavorName(static_cast<fe::FlavorId>(flavor))) + " - ";
    // rfind with start position 0 can only match at the very beginning, which makes it a
    // starts-with test. The size check below then demands a name after the prefix.
    EXPECT_EQ(std::string(preset.name).rfind(prefix, 0), 0u);
    EXPECT_GT(std::string(preset.name).size(), prefix.size());
    EXPECT_GT(std::string(preset.useWith).size(), 0u);
  }
}

TEST(FactoryPresets, InitIsEveryDefault) {
  const fe::FactoryPreset& init = fe::FactoryPresets()[0];
  EXPECT_STREQ(init.useWith, "Any audio");
  for (int p = 0; p < fe::kNumParams; ++p) EXPECT_EQ(init.values[p], fe::kPSpecs[p].def) << fe::kPSpecs[p].name;
}

TEST(FactoryPresets, EveryValueLiesInItsRangeAndSwitchesAreWhole) {
  for (const fe::FactoryPreset& preset : fe::FactoryPresets()) {
    SCOPED_TRACE(preset.name);
    for (int p = 0; p < fe::kNumParams; ++p) {
      EXPECT_GE(preset.values[p], fe::kPSpecs[p].min) << fe::kPSpecs[p].name;
      EXPECT_LE(preset.values[p], fe::kPSpecs[p].max) << fe::kPSpecs[p].name;
    }
    // The range check alone would accept a switch at 0.5.
    for (fe::PParam p : kWholeNumberParams) EXPECT_EQ(preset.values[p], std::round(preset.values[p]));
  }
}

// Recalling a preset must never fire PING or move the performance surface.
TEST(FactoryPresets, PingAndPerformanceParametersStayAtTheirDefaults) {
  for (const fe::FactoryPreset& preset : fe::FactoryPresets()) {
    SCOPED_TRACE(preset.name);
    EXPECT_EQ(preset.values[fe::kPing], fe::kPSpecs[fe::kPing].def);
    for (int p = fe::kFirstPerfParam; p < fe::kNumParams; ++p)
      EXPECT_EQ(preset.values[p], fe::kPSpecs[p].def) << fe::kPSpecs[p].name;
  }
}

// Values that sound depends on elsewhere: a tuned comb, a latency-sensitive mix, a loud model
// trimmed down, and the SPEED doubles that land on round LFO rates.
TEST(FactoryPresets, SpotValues) {
  const auto& bank = fe::FactoryPresets();
  // Position p belongs to flavor (p - 1) / 2, so 17 is the first COMB record and 11 the first
  // CHAOS one.
  EXPECT_EQ(bank[17].values[fe::kCutoff], 261.63);
  EXPECT_EQ(bank[17].values[fe::kMix], 0.8);
  EXPECT_EQ(bank[11].values[fe::kOutput], -14.6);
  EXPECT_EQ(bank[12].values[fe::kSpeed], 0.24904673946840777);
  EXPECT_EQ(bank[1].values[fe::kSpeed], 0.42254902000712835);
  EXPECT_EQ(bank[16].values[fe::kTwinTypeB], 1.0);
  EXPECT_EQ(bank[7].values[fe::kScreamLpRes], 0.75);
}

TEST(FactoryPresets, EveryCallReturnsTheSameStorage) {
  const auto* first = &fe::FactoryPresets();
  EXPECT_EQ(first, &fe::FactoryPresets());
}

TEST(FactoryPresets, ConcurrentFirstCallsSeeOneBank) {
  std::vector<const void*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and the vector was sized beforehand, so no slot moves.
  // The joins make the writes visible before they are compared.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &fe::FactoryPresets(); });
  for (auto& t : threads) t.join();
  for (const void* p : seen) EXPECT_EQ(p, &fe::FactoryPresets());
}

}  // namespace
