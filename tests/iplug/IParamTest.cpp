/*
 * Covers a parameter's path from input to storage to text: plain values, normalized values and
 * typed text come in, and rounding, clamping and the shape decide what is stored or shown. The
 * tests draw on Params, a set of parameters that differ in type, range, step and shape, and a new
 * one is built per test so that no value carries over. Most tests walk a table of rows, with the
 * parameter's name in many of the failure messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/iplug/IParam.h"

namespace {

using iplug::IParam;

// Enum values are entry indices, so the eleven flavors span 0 to 10. The tables below depend on
// these ranges, steps and entry orders, and changing one here changes expected numbers there.
struct Params {
  IParam flavor, cutoff, gateTail, output, move, source, processing, ping, peak;
  Params() {
    flavor.InitEnum("FLAVOR", 0,
                    {"CREAM", "ACID", "SAND", "SCREAM", "LIQUID", "CHAOS", "GATE", "TWIN", "COMB", "WAH", "CHIP"});
    // The exponential shape works on ratios, so its minimum has to be above zero.
    cutoff.InitDouble("CUTOFF", 1200.0, 20.0, 20000.0, 0.01, "Hz", 0, "", IParam::ShapeExp());
    gateTail.InitDouble("GATE TAIL", 1.0, 0.25, 4.0, 0.01, "x", 0, "", IParam::ShapeExp());
    output.InitDouble("OUTPUT", 0.0, -24.0, 12.0, 0.1, "dB");
    move.InitDouble("MOVE", 0.0, -1.0, 1.0, 0.001);
    source.InitEnum("SOURCE", 0, {"FOLLOW", "WAVE", "PLAY"});
    processing.InitEnum("PROCESSING", 1, {"Med", "High"});
    ping.InitBool("PING", false);
    peak.InitDouble("PEAK", 0.35, 0.0, 1.0, 0.001);
  }
};

// Rounding comes before clamping: 10.6 becomes 11 and then 10, and -0.5 becomes -1 and then 0.
// Doubles skip the rounding but are still clamped, so 0.12345 survives a step of 0.001.
TEST(IParam, SetRoundsSteppedValuesHalfAwayFromZeroThenClamps) {
  Params p;
  const struct {
    IParam* param;
    double in;
    double expected;
  } cases[] = {
      {&p.flavor, 3.5, 4.0},         {&p.flavor, 3.49, 3.0},      {&p.flavor, 10.6, 10.0},   {&p.flavor, -0.5, 0.0},
      {&p.flavor, -0.4, 0.0},        {&p.flavor, 99.0, 10.0},     {&p.ping, 0.5, 1.0},       {&p.ping, 0.49, 0.0},
      {&p.source, 1.5, 2.0},         {&p.peak, 0.12345, 0.12345},  // doubles are never quantised
      {&p.cutoff, 50000.0, 20000.0}, {&p.cutoff, 5.0, 20.0},      {&p.output, -30.0, -24.0},
  };
  for (const auto& c : cases) {
    c.param->Set(c.in);
    EXPECT_DOUBLE_EQ(c.param->Value(), c.expected) << c.param->GetName() << " set to " << c.in;
  }
}

TEST(IParam, SetIgnoresNonFiniteValues) {
  Params p;
  // A value other than the default, so that a reset to 1200 would not pass for an ignored call.
  p.cutoff.Set(440.0);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    p.cutoff.Set(bad);
    EXPECT_EQ(p.cutoff.Value(), 440.0);
  }
  p.cutoff.SetNormalized(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(p.cutoff.Value(), 440.0);
}

TEST(IParam, NormalisationFollowsTheShape) {
  Params p;
  // Exponential rows are log ratios: 200 in 20 to 20000 is log(10) / log(1000) = 1/3, and
  // 632.455532 is the square root of 20 * 20000, hence the middle. Linear rows are plain
  // fractions: 0 in -24 to 12 is 24/36 = 2/3. Out-of-range and stepped values are clamped and
  // rounded first, so 10.6 of 10 gives 1 and 0.4 gives 0.
  const struct {
    const IParam* param;
    double value;
    double normalized;
  } cases[] = {
      {&p.cutoff, 20.0, 0.0},    {&p.cutoff, 20000.0, 1.0}, {&p.cutoff, 632.455532, 0.5}, {&p.cutoff, 200.0, 1.0 / 3},
      {&p.cutoff, 50000.0, 1.0}, {&p.gateTail, 1.0, 0.5},   {&p.output, 0.0, 2.0 / 3},    {&p.move, 0.0, 0.5},
      {&p.source, 1.0, 0.5},     {&p.processing, 0.4, 0.0}, {&p.flavor, 10.6, 1.0},       {&p.ping, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.param->ToNormalized(c.value), c.normalized, 1e-9) << c.param->GetName() << " " << c.value;
  }
  // The inverse lands on the same plain value, so a knob drag and the stored value agree.
  for (double n : {0.0, 0.123, 0.5, 0.999, 1.0}) {
    EXPECT_NEAR(p.cutoff.ToNormalized(p.cutoff.FromNormalized(n)), n, 1e-12);
    EXPECT_NEAR(p.gateTail.ToNormalized(p.gateTail.FromNormalized(n)), n, 1e-12);
  }
}

TEST(IParam, SetNormalizedClampsAndRoundsSteppedValues) {
  Params p;
  p.cutoff.SetNormalized(1.7);
  EXPECT_DOUBLE_EQ(p.cutoff.Value(), 20000.0);
  p.cutoff.SetNormalized(-0.2);
  EXPECT_DOUBLE_EQ(p.cutoff.Value(), 20.0);
  p.flavor.SetNormalized(0.34);  // 3.4 -> 3
  EXPECT_EQ(p.flavor.Value(), 3.0);
  // The default of 1 lies halfway between 0.25 and 4 by ratio, so its normalized form is 0.5.
  EXPECT_DOUBLE_EQ(p.gateTail.GetDefault(true), 0.5);
}

TEST(IParam, DisplayShowsTextsForSteppedValuesAndFixedDecimalsForDoubles) {
  Params p;
  const struct {
    IParam* param;
    double value;
    const char* display;
    const char* withLabel;
  } cases[] = {
      {&p.flavor, 0.0, "CREAM", "CREAM"},   {&p.flavor, 10.0, "CHIP", "CHIP"},
      {&p.ping, 0.0, "off", "off"},         {&p.ping, 1.0, "on", "on"},
      {&p.processing, 1.0, "High", "High"}, {&p.cutoff, 1200.0, "1200.00", "1200.00 Hz"},
      {&p.output, -3.5, "-3.5", "-3.5 dB"}, {&p.output, -0.04, "0.0", "0.0 dB"},  // no "-0.0"
      {&p.gateTail, 1.0, "1.00", "1.00 x"}, {&p.peak, 0.35, "0.350", "0.350"},
      {&p.move, -0.0, "0.000", "0.000"},
  };
  for (const auto& c : cases) {
    c.param->Set(c.value);
    std::string display;
    c.param->GetDisplay(display);
    EXPECT_EQ(display, c.display);
    c.param->GetDisplayWithLabel(display);
    EXPECT_EQ(display, c.withLabel);
  }
  // The number of decimals follows the step: 0.01 gives 2, 0.1 gives 1 and 0.001 gives 3.
  EXPECT_EQ(p.cutoff.GetDisplayPrecision(), 2);
  EXPECT_EQ(p.output.GetDisplayPrecision(), 1);
  EXPECT_EQ(p.peak.GetDisplayPrecision(), 3);
  EXPECT_EQ(p.flavor.NDisplayTexts(), 11);
  EXPECT_STREQ(p.flavor.GetDisplayText(3), "SCREAM");
  // An index outside the entries gives an empty string, not null, so callers can print the result
  // unchecked.
  EXPECT_STREQ(p.flavor.GetDisplayText(11), "");
  EXPECT_STREQ(p.flavor.GetDisplayText(-1), "");
}

// Entry names match regardless of case and surrounding spaces. A number is taken as a plain value
// and constrained as Set would do it, so "3.6" becomes 4 and "1e6" becomes 20000. The unit may
// follow the number in any case, but other trailing text, as in "12abc", refuses the whole input.
TEST(IParam, TypedTextIsAnEntryOrANumberAndAnythingElseIsRefused) {
  Params p;
  const struct {
    const IParam* param;
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {&p.flavor, "SCREAM", true, 3.0}, {&p.flavor, " chip ", true, 10.0},  {&p.flavor, "4", true, 4.0},
      {&p.flavor, "3.6", true, 4.0},    {&p.flavor, "BANANA", false, 0.0},  {&p.ping, "on", true, 1.0},
      {&p.cutoff, "440", true, 440.0},  {&p.cutoff, "440 Hz", true, 440.0}, {&p.cutoff, "1e6", true, 20000.0},
      {&p.cutoff, "", false, 0.0},      {&p.cutoff, "abc", false, 0.0},     {&p.cutoff, "12abc", false, 0.0},
      {&p.cutoff, "nan", false, 0.0},   {&p.cutoff, "inf", false, 0.0},     {&p.output, "-6 db", true, -6.0},
  };
  for (const auto& c : cases) {
    // A marker outside every range used here: refused text must leave the caller's variable as it
    // was, and the 0.0 in refused rows is never compared.
    double value = -123.0;
    EXPECT_EQ(c.param->StringToValue(c.text, value), c.accepted) << c.param->GetName() << " '" << c.text << "'";
    EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : -123.0) << c.text;
  }
}

}  // namespace
