/*
 * Checks the parameter table, its enumerators and the flavor and source texts against literal
 * expectations. General rules such as the naming and the sign of the minimum are checked on every
 * row from 0 to kNumParams - 1, while indices, exact limits and texts are checked on chosen rows.
 * The tests share no state and only read the tables, so inserting, moving or re-ranging a row
 * means updating the literals here too.
 */
#include "FilterEngine/Params.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

TEST(ParamTable, EveryRowIsANamedNonEmptyRangeHoldingItsDefault) {
  for (int i = 0; i < fe::kNumParams; ++i) {
    const fe::PSpec& spec = fe::kPSpecs[i];
    SCOPED_TRACE(spec.name);
    const std::string name = spec.name;
    EXPECT_FALSE(name.empty());
    // The cast keeps a negative char away from std::isupper, where it would be undefined. Digits,
    // punctuation and lower case all fail.
    for (char c : name) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || c == ' ');
    EXPECT_EQ(name.find("  "), std::string::npos);
    EXPECT_LT(spec.min, spec.max);
    EXPECT_GE(spec.def, spec.min);
    EXPECT_LE(spec.def, spec.max);
  }
}

TEST(ParamTable, OnlyMoveAndOutputReachBelowZero) {
  for (int i = 0; i < fe::kNumParams; ++i) {
    const bool bipolar = i == fe::kMove || i == fe::kOutput;
    // Comparing two bools makes the rule hold both ways: another row with a negative minimum
    // fails, and so does a Move or Output row that starts at 0.
    EXPECT_EQ(fe::kPSpecs[i].min < 0.0, bipolar) << fe::kPSpecs[i].name;
  }
  EXPECT_EQ(fe::kPSpecs[fe::kMove].min, -1.0);
  EXPECT_EQ(fe::kPSpecs[fe::kOutput].min, -24.0);
  EXPECT_EQ(fe::kPSpecs[fe::kGateTail].min, 0.25);
}

// A shifted row would pair an enumerator with its neighbour's name and range.
TEST(ParamTable, EnumeratorsLandOnTheirRows) {
  const struct {
    fe::PParam param;
    int index;
    const char* name;
  } cases[] = {
      {fe::kFlavor, 0, "FLAVOR"},
      {fe::kPing, 9, "PING"},
      {fe::kProcessing, 10, "PROCESSING"},
      {fe::kTwinCutoffA, 14, "TWIN CUTOFF A"},
      {fe::kScreamLpRes, 26, "SCREAM LP RES"},
      {fe::kOutput, 29, "OUTPUT"},
      {fe::kChaosBite, 32, "CHAOS BITE"},
      {fe::kPerfXY, 33, "PERF XY"},
      {fe::kPerfWahPos, 37, "PERF WAH POS"},
      {fe::kPerfStrike, 41, "PERF STRIKE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.param), c.index);
    EXPECT_STREQ(fe::kPSpecs[c.param].name, c.name);
  }
  EXPECT_EQ(fe::kNumParams, 42);
  // The performance block starts at PERF XY, row 33, and runs to the last row, 41.
  EXPECT_EQ(fe::kFirstPerfParam, 33);
}

TEST(ParamTable, CutoffRowsSpanTheAudibleRange) {
  for (fe::PParam p : {fe::kCutoff, fe::kTwinCutoffA, fe::kTwinCutoffB, fe::kScreamHpCutoff, fe::kScreamLpCutoff}) {
    EXPECT_EQ(fe::kPSpecs[p].min, 20.0) << fe::kPSpecs[p].name;
    EXPECT_EQ(fe::kPSpecs[p].max, 20000.0) << fe::kPSpecs[p].name;
  }
}

TEST(ParamTable, EnumeratedParametersHaveOneTextPerValue) {
  // Values count from 0, so the maximum is the last valid index: CHIP is 10, which gives 11
  // flavors.
  EXPECT_EQ(fe::kPSpecs[fe::kFlavor].max + 1, fe::kNumFlavors);
  EXPECT_EQ(fe::kPSpecs[fe::kSource].max + 1, fe::kNumSources);
  EXPECT_STREQ(fe::kSourceTexts[0], "FOLLOW");
  EXPECT_STREQ(fe::kSourceTexts[1], "WAVE");
  EXPECT_STREQ(fe::kSourceTexts[2], "PLAY");
}

TEST(FlavorName, NamesEveryFlavorAndMarksOthers) {
  const char* expected[] = {"CREAM", "ACID", "SAND", "SCREAM", "LIQUID", "CHAOS",
                            "GATE",  "TWIN", "COMB", "WAH",    "CHIP"};
  for (int id = 0; id < fe::kNumFlavors; ++id) {
    EXPECT_STREQ(fe::FlavorName(static_cast<fe::FlavorId>(id)), expected[id]);
    EXPECT_STREQ(fe::kFlavorTexts[id], expected[id]);
  }
  EXPECT_EQ(fe::kFlavorChip, 10);
  // 11 is the first id past CHIP, so a bound that is off by one shows here.
  EXPECT_STREQ(fe::FlavorName(static_cast<fe::FlavorId>(11)), "?");
  EXPECT_STREQ(fe::FlavorName(static_cast<fe::FlavorId>(-1)), "?");
  EXPECT_STREQ(fe::FlavorName(static_cast<fe::FlavorId>(42)), "?");
}

}  // namespace
