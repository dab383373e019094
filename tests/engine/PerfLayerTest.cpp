/*
 * Steps a PerfLayer sample by sample and checks the cutoff offset, peak and modulation scale it
 * gives for each gesture. A layer is initialised for a sample rate and given a flavor, then
 * gestures are set or struck, and the stepping helpers move that same layer forward, so each
 * measurement continues where the last one stopped. Durations are given in seconds and turned into
 * sample counts with the layer's own rate. Exact comparisons are used where a value must land on
 * its target, tolerances of 1.5 samples where a time is measured.
 */
#include "FilterEngine/modulation/PerfLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using fe::PerfLayer;

constexpr double kRates[] = {48000.0, 96000.0};
// Measures time constants: after one of them a rising amount has covered 1 - 1/e, about 63 %, and
// a falling one has 1/e, about 37 %, left.
const double kOneOverE = std::exp(-1.0);
// Cutoffs are handled as log2 of hertz, so offsets add in octaves: +1 on this base means 2000 Hz.
const double kBaseCut = std::log2(1000.0);
constexpr double kBasePeak = 0.35;

PerfLayer MakeLayer(double fs, int flavor = fe::kFlavorCream) {
  PerfLayer layer;
  layer.Init(fs);
  layer.SetFlavor(flavor);
  return layer;
}

struct Sample {
  double offset;  // octaves
  double peak;
  double modScale;
};

Sample Next(PerfLayer& layer, double baseCut = kBaseCut, double basePeak = kBasePeak) {
  Sample s{};
  // The offset is the return value; the peak and the modulation scale come back through the last
  // two arguments.
  s.offset = layer.Next(baseCut, basePeak, s.peak, s.modScale);
  return s;
}

Sample Advance(PerfLayer& layer, double seconds, double baseCut = kBaseCut) {
  // The first sample is taken outside the loop, so at least one is always produced. At 48 kHz,
  // 0.001 s means this one and 47 in the loop.
  Sample s = Next(layer, baseCut);
  for (long n = static_cast<long>(seconds * layer.Rate()) - 1; n > 0; --n) s = Next(layer, baseCut);
  return s;
}

// Samples until the condition holds, or -1.
template <typename Condition>
long SamplesUntil(PerfLayer& layer, double seconds, Condition condition) {
  // Counting from 1 makes the result the number of samples consumed, including the one that met
  // the condition. The layer stays just past that sample, so a following call measures from there.
  // A timeout's -1 fails the callers' timing checks.
  for (long n = 1; n <= static_cast<long>(seconds * layer.Rate()); ++n) {
    if (condition(Next(layer))) return n;
  }
  return -1;
}

void ExpectIdle(PerfLayer& layer) {
  EXPECT_TRUE(layer.Idle());
  const Sample s = Next(layer);
  // Exact equality, because an idle layer has to pass its inputs through without any residue from
  // earlier gestures.
  EXPECT_EQ(s.offset, 0.0);
  EXPECT_EQ(s.peak, kBasePeak);
  EXPECT_EQ(s.modScale, 1.0);
  EXPECT_EQ(layer.TypeTarget(0.3), 0.3);
}

TEST(PerfLayer, IdleLayerChangesNothing) {
  for (double fs : kRates) {
    PerfLayer layer = MakeLayer(fs);
    ExpectIdle(layer);
    layer.Set(fe::kPerfStrike, 1.0);  // the engine's business, not the layer's
    layer.Set(fe::kCutoff, 1.0);
    layer.Strike(0.0);  // a silent strike while none sounds starts nothing
    ExpectIdle(layer);
  }
}

TEST(PerfLayer, EveryGestureReturnsToExactIdleAfterRelease) {
  for (double fs : kRates) {
    PerfLayer layer = MakeLayer(fs);
    for (fe::PParam p : {fe::kPerfXY, fe::kPerfWah, fe::kPerfKill, fe::kPerfRise, fe::kPerfDry}) {
      layer.Set(p, 1.0);
    }
    // A strike has no release. It decays by itself with a time constant of 0.18 s, so the 4.6 s
    // that follow cover about 25 of them.
    layer.Strike(1.0);
    Advance(layer, 1.0);
    for (fe::PParam p : {fe::kPerfXY, fe::kPerfWah, fe::kPerfKill, fe::kPerfRise, fe::kPerfDry}) {
      layer.Set(p, 0.0);
    }
    // The slowest fall is the XY layer's 250 ms to exactly 0, about 14 time constants.
    Advance(layer, 3.6);
    ExpectIdle(layer);
  }
}

TEST(PerfLayer, LayerAmountsFollowTheirTimeConstantsAtAnyRate) {
  struct Case {
    fe::PParam gesture;
    double upSeconds;
    double downSeconds;
  };
  // The offset toward a 100 Hz XY target, the wah bottom or 30 Hz is proportional to the amount.
  const Case cases[] = {{fe::kPerfXY, 0.020, 0.250}, {fe::kPerfWah, 0.010, 0.120}, {fe::kPerfKill, 0.060, 0.040}};
  for (double fs : kRates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "fs " << fs << " gesture " << c.gesture);
      PerfLayer layer = MakeLayer(fs);
      // Inverts the position scale, which starts at log2(20) and spans log2(1000) octaves: 100 Hz
      // lies at 2.32 / 9.97, about 0.233.
      layer.Set(fe::kPerfX, (std::log2(100.0) - 4.321928094887362) / 9.965784284662087);
      layer.Set(fe::kPerfWahPos, 0.0);
      layer.Set(c.gesture, 1.0);
      const double full = Advance(layer, 20 * c.upSeconds).offset;
      // Stops here if the gesture barely moves the cutoff, since the thresholds below are
      // fractions of this value and would be met at once if it were 0. The expected offsets are
      // about -3.3, -1.5 and -5.1 octaves.
      ASSERT_LT(full, -1.0);

      // Restarts the amount from zero for the timing. The positions are not set again, so the
      // comparison with full below relies on them surviving Init.
      layer.Init(fs);
      layer.Set(c.gesture, 1.0);
      // Offsets are negative here, so rising engagement means falling values and the test uses <=.
      // For XY at 48 kHz the crossing is due after 960 samples.
      const long up = SamplesUntil(layer, 1.0, [&](Sample s) { return s.offset <= full * (1 - kOneOverE); });
      EXPECT_NEAR(up / fs, c.upSeconds, 1.5 / fs);
      EXPECT_EQ(Advance(layer, 20 * c.upSeconds).offset, full);  // lands on exactly full

      layer.Set(c.gesture, 0.0);
      const long down = SamplesUntil(layer, 2.0, [&](Sample s) { return s.offset >= full * kOneOverE; });
      EXPECT_NEAR(down / fs, c.downSeconds, 1.5 / fs);
    }
  }
}

TEST(PerfLayer, KillPullsCutoffToThirtyHertzTypeToZeroAndMutesModulation) {
  for (double fs : kRates) {
    for (double baseHz : {80.0, 1000.0, 18000.0}) {
      // The wah alone would send this flavor's TYPE to 1, so the 0 expected below can only come
      // from the kill.
      PerfLayer layer = MakeLayer(fs, fe::kFlavorAcid);
      layer.Set(fe::kPerfWah, 1.0);  // kill overrides the wah's pull on TYPE and cutoff
      layer.Set(fe::kPerfKill, 1.0);
      const Sample s = Advance(layer, 1.0, std::log2(baseHz));
      // The offset has to adapt to the base cutoff to reach a fixed frequency: about -1.4 octaves
      // from 80 Hz, but -9.2 from 18 kHz.
      EXPECT_DOUBLE_EQ(std::exp2(std::log2(baseHz) + s.offset), 30.0);
      EXPECT_EQ(s.modScale, 0.0);
      EXPECT_EQ(layer.TypeTarget(0.8), 0.0);
      EXPECT_EQ(s.peak, 0.7);  // the wah's floor; kill itself leaves the peak alone
    }
  }
}

TEST(PerfLayer, WahMovesTypeToEachFlavoursSettingAndFloorsThePeak) {
  // Indexed by flavor id, so a new or reordered flavor needs its entry here.
  const double expectedType[fe::kNumFlavors] = {0.5, 1, 0, 0.5, 0.5, 1, 0, 0, 0, 0.5, 0.4};
  for (int flavor = 0; flavor < fe::kNumFlavors; ++flavor) {
    SCOPED_TRACE(testing::Message() << "flavor " << flavor);
    PerfLayer layer = MakeLayer(48000.0, flavor);
    layer.Set(fe::kPerfWahPos, 1.0);
    layer.Set(fe::kPerfWah, 1.0);
    const Sample low = Advance(layer, 0.5);
    // The 0.2 passed in is none of the expected values, so a TYPE left untouched fails for every
    // flavor.
    EXPECT_EQ(layer.TypeTarget(0.2), expectedType[flavor]);
    EXPECT_EQ(low.modScale, 1.0);
    EXPECT_NEAR(std::exp2(kBaseCut + low.offset), 2200.0, 1.0);  // the top of the wah strip
    EXPECT_EQ(low.peak, 0.7);
    EXPECT_EQ(Next(layer, kBaseCut, 0.9).peak, 0.9);  // a floor, not a pull
  }
}

TEST(PerfLayer, RiseTakesOneBarAndReturnsWithinHalfABeat) {
  struct Case {
    double fs;
    double bpm;
    double barSeconds;
  };
  // A bar is four beats, 240 / bpm seconds: 2 s at 120 and 8/3 s at 90.
  const Case cases[] = {{48000.0, 120.0, 2.0},
                        {96000.0, 120.0, 2.0},
                        {48000.0, 90.0, 8.0 / 3.0},
                        {48000.0, 0.0, 2.0}};  // no host tempo: 120
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fs " << c.fs << " bpm " << c.bpm);
    PerfLayer layer = MakeLayer(c.fs);
    layer.SetTempo(c.bpm);
    layer.Set(fe::kPerfRise, 1.0);
    // From 1 kHz the rise ends at 300 Hz; from above 3 kHz it first caps the cutoff there.
    const double bottom = std::log2(300.0) - kBaseCut;
    // Equality makes the rise land on its bottom, about -1.74 octaves, instead of only approaching
    // it.
    const long full = SamplesUntil(layer, 10.0, [&](Sample s) { return s.offset == bottom; });
    EXPECT_NEAR(full / c.fs, c.barSeconds, 1.5 / c.fs);
    const Sample held = Next(layer);
    EXPECT_EQ(held.modScale, 0.0);
    EXPECT_NEAR(held.peak, 0.6, 1e-9);
    EXPECT_EQ(layer.TypeTarget(0.9), 0.0);

    layer.Set(fe::kPerfRise, 0.0);
    const long back = SamplesUntil(layer, 1.0, [&](Sample s) { return s.offset == 0.0; });
    // An eighth of a four-beat bar is half a beat, 0.25 s at 120 bpm.
    EXPECT_NEAR(back / c.fs, c.barSeconds / 8.0, 1.5 / c.fs);
  }
}

TEST(PerfLayer, RiseCapsAtThreeKilohertzThenSinksToAnOctaveBelowAtMostThreeHundred) {
  struct Case {
    double baseHz;
    double endHz;
  };
  // The end is the lower of 300 Hz and half the base: 1000 Hz would halve to 500 and so ends at
  // 300, while 400 Hz ends at 200.
  const Case cases[] = {{12000.0, 300.0}, {1000.0, 300.0}, {400.0, 200.0}, {100.0, 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.baseHz << " Hz");
    PerfLayer layer = MakeLayer(48000.0);
    layer.Set(fe::kPerfRise, 1.0);
    const double base = std::log2(c.baseHz);
    // 50 ms in, the amount is full and the shape is at the square root of 2.5 % of the bar.
    const double capped = std::min(c.baseHz, 3000.0);
    const double early = std::exp2(base + Advance(layer, 0.05, base).offset);
    // For the 12 kHz case the cap is 3000 Hz and the exponent sqrt(0.025) is about 0.158, so 3000
    // * 0.1^0.158 gives about 2085 Hz.
    EXPECT_NEAR(early, capped * std::pow(c.endHz / capped, std::sqrt(0.025)), 0.001 * capped);
    // Continues the same rise, so 2.05 s have passed in total and the 2 s bar is complete.
    EXPECT_NEAR(std::exp2(base + Advance(layer, 2.0, base).offset), c.endHz, 1e-9 * c.endHz);
  }
}

TEST(PerfLayer, ShortDropAfterAFullOneStartsItsPeakPullAfresh) {
  PerfLayer layer = MakeLayer(48000.0);
  layer.Set(fe::kPerfRise, 1.0);
  Advance(layer, 2.5);
  layer.Set(fe::kPerfRise, 0.0);
  Advance(layer, 1.0);
  layer.Set(fe::kPerfRise, 1.0);
  // 5 ms in, the peak pull is riseAmt (63 %) times a fresh 50 ms level (10 %), not a stale full one.
  const Sample s = Advance(layer, 0.005);
  // Turns the peak into the fraction of the way from 0.35 to 0.6. A fresh pull gives 0.632 *
  // 0.095, about 0.06; a stale full one would give about 0.63.
  const double pull = (kBasePeak - s.peak) / (kBasePeak - 0.6);
  EXPECT_NEAR(pull, (1 - kOneOverE) * (1 - std::exp(-0.1)), 0.01);
}

TEST(PerfLayer, StrikesRampInOneMillisecondDecayAndNeverExceedThreeOctaves) {
  for (double fs : kRates) {
    SCOPED_TRACE(testing::Message() << "fs " << fs);
    PerfLayer layer = MakeLayer(fs);
    layer.Strike(1.0);
    const long top = SamplesUntil(layer, 0.1, [](Sample s) { return s.offset == 3.0; });
    // The ramp reaches its top on sample 48 at 48 kHz and on sample 96 at 96 kHz, with no
    // tolerance.
    EXPECT_EQ(top, std::lround(0.001 * fs));
    // Starts counting right after the top sample, so the 1 ms ramp is not part of the measured
    // decay.
    const long decay = SamplesUntil(layer, 1.0, [](Sample s) { return s.offset <= 3.0 * kOneOverE; });
    EXPECT_NEAR(decay / fs, 0.18, 1.5 / fs);

    layer.Init(fs);
    double highest = 0.0;
    for (int strike = 0; strike < 2; ++strike) {
      // The second strike comes 20 ms after the first, which is then still near 2.7 octaves, so
      // plain addition would pass the limit of 3.
      layer.Strike(1.0);
      for (int n = 0; n < 0.02 * fs; ++n) highest = std::max(highest, Next(layer).offset);
    }
    EXPECT_EQ(highest, 3.0);

    layer.Init(fs);
    layer.Strike(0.5);
    EXPECT_EQ(Advance(layer, 0.001).offset, 1.5);
  }
}

TEST(PerfLayer, StrikeRidesOnTopOfEveryOtherLayer) {
  PerfLayer layer = MakeLayer(48000.0);
  layer.Set(fe::kPerfKill, 1.0);
  Advance(layer, 1.0);
  layer.Strike(1.0);
  const Sample s = Advance(layer, 0.001);
  // Three octaves multiply the frequency by 8, so the strike lifts the kill's 30 Hz to 240 Hz.
  EXPECT_NEAR(std::exp2(kBaseCut + s.offset), 30.0 * 8.0, 1e-9);
}

TEST(PerfLayer, LaterLayersOverrideEarlierOnes) {
  struct Case {
    fe::PParam first;
    fe::PParam second;
    double expectedHz;
  };
  // The exponents are log2(350) and the octaves from there to 2200 Hz, the two ends of the wah
  // strip.
  const double wahTop = std::exp2(8.451211111832329 + 2.652160400770586);
  const Case cases[] = {{fe::kPerfXY, fe::kPerfWah, wahTop},
                        {fe::kPerfXY, fe::kPerfKill, 30.0},
                        {fe::kPerfWah, fe::kPerfRise, 300.0},
                        {fe::kPerfRise, fe::kPerfKill, 30.0}};
  for (const Case& c : cases) {
    PerfLayer layer = MakeLayer(48000.0);
    // Puts the XY target near 10 kHz, far from every expected result, so an XY layer that won
    // would be obvious.
    layer.Set(fe::kPerfX, 0.9);
    layer.Set(fe::kPerfWahPos, 1.0);
    layer.Set(c.first, 1.0);
    layer.Set(c.second, 1.0);
    // Three seconds outlast the 2 s bar that a rise needs without a tempo.
    const Sample s = Advance(layer, 3.0);
    EXPECT_NEAR(std::exp2(kBaseCut + s.offset), c.expectedHz, 1e-6 * c.expectedHz) << c.first << " then " << c.second;
  }
}

TEST(PerfLayer, PositionsJumpWhileIdleAndGlideWhileEngaged) {
  for (double fs : kRates) {
    SCOPED_TRACE(testing::Message() << "fs " << fs);
    // Moving PERF X while idle: the next engagement sounds exactly as if X had always been there.
    PerfLayer moved = MakeLayer(fs);
    Advance(moved, 0.1);
    moved.Set(fe::kPerfX, 0.2);
    moved.Set(fe::kPerfY, 0.9);
    PerfLayer always = MakeLayer(fs);
    always.Set(fe::kPerfX, 0.2);
    always.Set(fe::kPerfY, 0.9);
    // No sample is taken between the move and the engagement, so any glide left over from the old
    // position would show in the comparison.
    moved.Set(fe::kPerfXY, 1.0);
    always.Set(fe::kPerfXY, 1.0);
    for (int n = 0; n < 0.3 * fs; ++n) {
      const Sample a = Next(moved);
      const Sample b = Next(always);
      ASSERT_EQ(a.offset, b.offset) << n;
      ASSERT_EQ(a.peak, b.peak) << n;
    }

    // Moving it while engaged glides over 15 ms.
    const double from = Next(moved).offset;
    moved.Set(fe::kPerfX, 0.8);
    const double to = 4.321928094887362 + 0.8 * 9.965784284662087 - kBaseCut;
    const long glide =
        SamplesUntil(moved, 1.0, [&](Sample s) { return s.offset >= from + (to - from) * (1 - kOneOverE); });
    EXPECT_NEAR(glide / fs, 0.015, 1.5 / fs);

    // The same for the wah position.
    PerfLayer wah = MakeLayer(fs);
    wah.Set(fe::kPerfWahPos, 0.0);
    wah.Set(fe::kPerfWah, 1.0);
    EXPECT_NEAR(std::exp2(kBaseCut + Advance(wah, 0.5).offset), 350.0, 0.01);
    wah.Set(fe::kPerfWahPos, 1.0);
    // One sample after the jump the cutoff must still be near 350 Hz; without a glide it would
    // already be at 2200.
    EXPECT_LT(std::exp2(kBaseCut + Next(wah).offset), 400.0);
  }
}

}  // namespace
