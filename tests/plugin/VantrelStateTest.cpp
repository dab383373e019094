/*
 * Checks how the plug-in saves its state and loads it back. A state is an optional four-byte tag
 * followed by parameter values as eight-byte doubles in index order, and it may start anywhere in
 * a chunk. Most tests bring a plug-in away from its defaults, take a Snapshot, load a chunk and
 * compare. A refused chunk must leave the Snapshot equal, while an accepted one must show the
 * effects listed in ExpectAppliedSideEffects. The last test repeats this with random bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "FilterEngine/FactoryPresets.h"
#include "tests/plugin/TestPlug.h"
#include "tests/support/VantrelProbe.h"

namespace {

using iplug::IByteChunk;
using plugin_test::TestPlug;
using test_support::VantrelProbe;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Everything a state load may change.
struct Snapshot {
  std::array<double, fe::kNumParams> values{};
  // The plug-in's second copy of the values, read through the probe. After an accepted load it
  // must agree with the parameters.
  std::array<double, fe::kNumParams> mirror{};
  // Goes up by one with an accepted load and stays put with a refused one.
  uint64_t generation = 0;
  bool pingRequest = false;
  double pendingStrike = 0;
  // The number of change notifications so far, so that a refused load that notifies is caught even
  // if the values end up the same.
  size_t changes = 0;

  explicit Snapshot(const TestPlug& plug) {
    for (int i = 0; i < fe::kNumParams; ++i) {
      values[i] = plug.GetParam(i)->Value();
      mirror[i] = VantrelProbe::MirroredValue(plug, i);
    }
    generation = plug.StateGeneration();
    pingRequest = VantrelProbe::PingRequested(plug);
    pendingStrike = VantrelProbe::PendingStrike(plug);
    changes = plug.changes.size();
  }
  // Doubles are compared exactly, and NaN equals nothing, so a NaN that slipped into a parameter
  // would make the comparison fail too.
  bool operator==(const Snapshot&) const = default;
};

// Set alone changes the value; the call to OnParamChange is what lets the plug-in react to it as
// to a change from the UI.
void Change(TestPlug& plug, int paramIdx, double value) {
  plug.GetParam(paramIdx)->Set(value);
  plug.OnParamChange(paramIdx, iplug::kUI);
}

// PING switched off and on again: a ping waits for the audio thread.
void RequestPing(TestPlug& plug) {
  // Off comes first so that there is a step from off to on even when PING is already on.
  Change(plug, fe::kPing, 0.0);
  Change(plug, fe::kPing, 1.0);
}

// A plug-in away from every default, with a ping and a strike waiting for the audio thread.
void Disturb(TestPlug& plug) {
  for (int i = 0; i < fe::kNumParams; ++i) {
    const iplug::IParam& p = *plug.GetParam(i);
    // Takes the maximum unless that is the default. CUTOFF goes from 1200 to 20000, while MIX,
    // whose default is its maximum 1, goes to 0. PING and PERF STRIKE both go to 1, which is what
    // leaves the two requests waiting.
    Change(plug, i, p.GetDefault() == p.GetMax() ? p.GetMin() : p.GetMax());
  }
  // Forgets the notifications made above, so that a later comparison sees just those of the load.
  plug.changes.clear();
  ASSERT_TRUE(VantrelProbe::PingRequested(plug));
  ASSERT_GT(VantrelProbe::PendingStrike(plug), 0.0);
}

double Default(int idx) { return fe::kPSpecs[idx].def; }

// No ping or strike asked.
constexpr int kNoRequest = -1;

// prefix bytes, then the tag if asked, the values and trailing bytes.
IByteChunk MakeChunk(int prefix, bool tag, const std::vector<double>& values, int trailing = 0) {
  // The size is prefix + 4 for a tag + 8 per value + trailing. Prefix and trailing bytes differ,
  // so one cannot be mistaken for the other.
  IByteChunk chunk;
  for (int i = 0; i < prefix; ++i) {
    const uint8_t junk = 0xA5;
    chunk.Put(&junk);
  }
  if (tag) chunk.Put(&Vantrel::kStateTag);
  for (double v : values) chunk.Put(&v);
  for (int i = 0; i < trailing; ++i) {
    const uint8_t junk = 0x5A;
    chunk.Put(&junk);
  }
  return chunk;
}

// n values: i-th of the bank record "SCREAM - Twin Peaks Growl", extended past 42 with 0.25.
std::vector<double> StoredValues(int n) {
  std::vector<double> values(static_cast<size_t>(n), 0.25);
  // The limit keeps the index inside the bank record when more than 42 values are asked for.
  for (int i = 0; i < std::min(n, fe::kNumParams); ++i) values[i] = fe::FactoryPresets()[7].values[i];
  return values;
}

// Holds for exactly one accepted load since before was taken, with plug.changes empty when that
// load began.
void ExpectAppliedSideEffects(const TestPlug& plug, const Snapshot& before) {
  EXPECT_EQ(plug.StateGeneration(), before.generation + 1);
  // PING ends up off whatever the chunk says, and the performance parameters below go to their
  // defaults in the same way.
  EXPECT_EQ(plug.GetParam(fe::kPing)->Value(), 0.0);
  for (int i = fe::kFirstPerfParam; i < fe::kNumParams; ++i) EXPECT_EQ(plug.GetParam(i)->Value(), Default(i)) << i;
  std::vector<int> inOrder(fe::kNumParams);
  std::iota(inOrder.begin(), inOrder.end(), 0);
  // One notification per parameter, in index order, including parameters whose value the chunk did
  // not hold.
  EXPECT_EQ(plug.changes, inOrder);
  for (int i = 0; i < fe::kNumParams; ++i)
    EXPECT_EQ(VantrelProbe::MirroredValue(plug, i), plug.GetParam(i)->Value()) << i;
}

TEST(VantrelState, AcceptanceTable) {
  struct Row {
    const char* what;
    IByteChunk chunk;
    int startPos;
    // For an accepted chunk, the position just after the last whole value read.
    int expected;  // -1: refused
  };
  const std::vector<double> v42 = StoredValues(42);
  // A value that is not finite refuses the chunk when it belongs to a parameter. Value 43 lies
  // past the last parameter, index 41, so a NaN there does no harm.
  std::vector<double> nanAt5 = v42, nanPast42 = StoredValues(44), infAt0 = v42;
  nanAt5[5] = kNaN;
  nanPast42[43] = kNaN;
  infAt0[0] = -std::numeric_limits<double>::infinity();
  // An accepted end is start + 4 for a tag + 8 per value: 3 + 4 + 8 = 15, or 5 + 4 + 336 = 345.
  // After a tag, up to seven stray bytes are left unread. Without a tag the length must be a
  // multiple of 8, so 343 and 340 are refused. Starting at 8 in a tagged chunk of 340 misses the
  // tag and leaves 332 bytes, which is 41 values and 4 bytes, so that is refused too.
  const Row rows[] = {
      {"tag alone", MakeChunk(0, true, {}), 0, -1},
      {"tag and three stray bytes", MakeChunk(0, true, {}, 3), 0, -1},
      {"tag and one value", MakeChunk(3, true, StoredValues(1)), 3, 15},
      {"tagged with three trailing bytes", MakeChunk(0, true, v42, 3), 0, 340},
      {"tagged at an unaligned start", MakeChunk(5, true, v42), 5, 345},
      {"tagless 336", MakeChunk(0, false, v42), 0, 336},
      {"tagless 343", MakeChunk(0, false, v42, 7), 0, -1},
      {"tagless 340", MakeChunk(0, false, v42, 4), 0, -1},
      {"tagless 4 bytes", MakeChunk(0, false, {}, 4), 0, -1},
      {"tagless one value", MakeChunk(0, false, StoredValues(1)), 0, 8},
      {"tagged 44 values", MakeChunk(0, true, StoredValues(44)), 0, 356},
      {"tagless 44 values", MakeChunk(0, false, StoredValues(44)), 0, 352},
      {"NaN as value 5", MakeChunk(0, true, nanAt5), 0, -1},
      {"-inf as value 0, tagless", MakeChunk(0, false, infAt0), 0, -1},
      {"NaN as value 43", MakeChunk(0, true, nanPast42), 0, 356},
      {"empty chunk", MakeChunk(0, false, {}), 0, -1},
      {"start at the end", MakeChunk(0, true, v42), 340, -1},
      {"start past the end", MakeChunk(0, true, v42), 341, -1},
      {"negative start", MakeChunk(0, true, v42), -1, -1},
      {"start in the middle, remainder 4 more than whole values", MakeChunk(0, true, v42), 8, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TestPlug plug;
    Disturb(plug);
    // Taken after Disturb, so the waiting ping and strike are part of what a refused chunk must
    // leave alone.
    const Snapshot before(plug);
    EXPECT_EQ(plug.UnserializeState(row.chunk, row.startPos), row.expected);
    if (row.expected < 0) {
      EXPECT_TRUE(Snapshot(plug) == before) << "a refused chunk changed something";
    } else {
      ExpectAppliedSideEffects(plug, before);
      // Disturb left FLAVOR at 10, so the 3 can only come from the chunk, where it is the first
      // value of the bank record.
      EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), 3.0);
    }
  }
}

// A load drops a ping waiting for the audio thread (the state it was asked in is gone) but keeps a
// strike, which the player is still making. Measured on GATE played from the keys, where both
// are heard as the gate opening.
TEST(VantrelState, ALoadDropsAWaitingPingAndKeepsAWaitingStrike) {
  constexpr int kBlocksHeard = 75;  // a tenth of a second
  IByteChunk gate;
  {
    TestPlug source;
    Change(source, fe::kFlavor, fe::kFlavorGate);
    Change(source, fe::kSource, 2.0);  // PLAY: the input never opens the gate by itself
    ASSERT_TRUE(source.SerializeState(gate));
  }
  // Uses a new plug-in per call, so that two results differ only by the request and its place
  // before or after the load.
  const auto heardAfterLoad = [&gate](int requestIdx, bool requestBeforeLoad) {
    TestPlug plug;
    const auto request = [&plug, requestIdx] {
      if (requestIdx == kNoRequest) return;
      // The request is the step to on. Going back to off leaves the switch as the load expects it,
      // so a difference in sound comes from the waiting request and not from the switch.
      Change(plug, requestIdx, 1.0);
      Change(plug, requestIdx, 0.0);
    };
    if (requestBeforeLoad) request();
    EXPECT_GT(plug.UnserializeState(gate, 0), 0);
    if (!requestBeforeLoad) request();
    return plug.PlayTone(kBlocksHeard);
  };
  // The reference without a request. The comparisons are exact, so they rely on equal plug-ins
  // playing equal samples.
  const std::vector<double> plain = heardAfterLoad(kNoRequest, false);
  EXPECT_TRUE(heardAfterLoad(fe::kPing, true) == plain) << "the ping was dropped";
  EXPECT_FALSE(heardAfterLoad(fe::kPing, false) == plain) << "a ping after the load is heard";
  // A strike made after the load shows what a kept strike must sound like.
  const std::vector<double> struck = heardAfterLoad(fe::kPerfStrike, false);
  EXPECT_FALSE(struck == plain) << "a strike is heard";
  EXPECT_TRUE(heardAfterLoad(fe::kPerfStrike, true) == struck) << "the strike was kept";
}

TEST(VantrelState, MissingValuesTakeDefaultsExceptTheTwoLegacySwitches) {
  // TWIN DUAL is value 13 and STEREO SPREAD value 30, so states of 13 and 30 values just miss them
  // and states of 14 and 31 just hold them. When missing, both become 0, although their default is
  // 1.
  const struct {
    int stored;
    double spread;
    double twinDual;
  } cases[] = {{1, 0, 0}, {13, 0, 0}, {14, 0, 1}, {30, 0, 1}, {31, 0.25, 1}, {42, 0.25, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<double> values(static_cast<size_t>(c.stored), 1.0);  // TWIN DUAL stored as on
    values[0] = 2.0;
    // The guard avoids writing past a short vector. 0.25 differs from both the default 1 and the 0
    // for a missing value, so it proves that the stored value was used.
    if (c.stored > fe::kStereoSpread) values[fe::kStereoSpread] = 0.25;
    TestPlug plug;
    Disturb(plug);
    ASSERT_GT(plug.UnserializeState(MakeChunk(0, true, values), 0), 0);
    EXPECT_EQ(plug.GetParam(fe::kStereoSpread)->Value(), c.spread);
    EXPECT_EQ(plug.GetParam(fe::kTwinDual)->Value(), c.twinDual);
    if (c.stored == 1) {
      for (int i = 1; i < fe::kNumParams; ++i) {
        if (i == fe::kStereoSpread || i == fe::kTwinDual) continue;
        EXPECT_EQ(plug.GetParam(i)->Value(), Default(i)) << i;
      }
    }
  }
}

TEST(VantrelState, StoredValuesAreRoundedAndClampedLikeAnyOtherSet) {
  // List parameters are rounded and the result is kept in range: FLAVOR 3.5 becomes 4, and 10.6
  // ends at 10. PING and PERF X do not keep their stored values at all, because a load resets them
  // to 0 and 0.5.
  const struct {
    int idx;
    double stored;
    double applied;
  } cases[] = {{fe::kFlavor, 3.5, 4},       {fe::kFlavor, 10.6, 10},           {fe::kFlavor, -7, 0},
               {fe::kCutoff, 50000, 20000}, {fe::kCutoff, 1e-300, 20},         {fe::kSource, 1.49, 1},
               {fe::kOutput, -100, -24},    {fe::kPeak, 0.1234567, 0.1234567}, {fe::kPing, 1, 0},
               {fe::kPerfX, 0.9, 0.5},      {fe::kGateTail, 0.1, 0.25}};
  for (const auto& c : cases) {
    std::vector<double> values = StoredValues(42);
    values[c.idx] = c.stored;
    TestPlug plug;
    // A value out of range is no reason to refuse the chunk; the load still reads through to the
    // end at 340.
    ASSERT_EQ(plug.UnserializeState(MakeChunk(0, true, values), 0), 340);
    EXPECT_EQ(plug.GetParam(c.idx)->Value(), c.applied) << fe::kPSpecs[c.idx].name << " stored " << c.stored;
  }
}

TEST(VantrelState, SaveAndLoadRoundTripAtAnUnalignedStart) {
  TestPlug source;
  Disturb(source);
  source.GetParam(fe::kCutoff)->Set(632.4555);
  source.GetParam(fe::kMove)->Set(-0.3333);
  IByteChunk chunk = MakeChunk(3, false, {});
  ASSERT_TRUE(source.SerializeState(chunk));
  // 3 bytes already there + 4 for the tag + 336 for the values.
  ASSERT_EQ(chunk.Size(), 343);
  // Comparing single bytes fixes the order in which the tag is stored, not just its value.
  const uint8_t tagBytes[] = {0x31, 0x30, 0x4C, 0x54};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chunk.GetData()[3 + i], tagBytes[i]);
  EXPECT_EQ(chunk.GetData()[0], 0xA5);  // appended after what the chunk held

  TestPlug target;
  const Snapshot before(target);
  ASSERT_EQ(target.UnserializeState(chunk, 3), 343);
  for (int i = 0; i < fe::kFirstPerfParam; ++i) {
    // The source was saved with PING on, yet a load leaves it off. The performance parameters are
    // left to ExpectAppliedSideEffects, as they do not come back either.
    const double expected = i == fe::kPing ? 0.0 : source.GetParam(i)->Value();
    EXPECT_EQ(target.GetParam(i)->Value(), expected) << fe::kPSpecs[i].name;
  }
  ExpectAppliedSideEffects(target, before);
}

TEST(VantrelState, EveryFactoryPresetRestoresItsBankRecord) {
  TestPlug plug;
  plug.OpenFakeEditor();
  const auto& bank = fe::FactoryPresets();
  for (int k = 0; k < fe::kNumFactoryPresets; ++k) {
    SCOPED_TRACE(bank[k].name);
    Disturb(plug);
    // Cleared after Disturb, so that the count below belongs to the restore alone.
    plug.editor.controlUpdates.clear();
    const Snapshot before(plug);
    EXPECT_TRUE(plug.RestorePreset(k));
    // Together with the side effects checked next, this requires the bank records themselves to
    // hold PING off and the performance parameters at their defaults.
    for (int i = 0; i < fe::kNumParams; ++i) EXPECT_EQ(plug.GetParam(i)->Value(), bank[k].values[i]) << i;
    ExpectAppliedSideEffects(plug, before);
    EXPECT_EQ(plug.editor.controlUpdates.size(), 42u) << "OnRestoreState pushes every value to the editor";
    EXPECT_FALSE(plug.Restoring());
  }
  // The two indices just outside the valid range 0 to 22.
  for (int k : {-1, 23}) {
    Disturb(plug);
    const Snapshot before(plug);
    EXPECT_FALSE(plug.RestorePreset(k));
    EXPECT_TRUE(Snapshot(plug) == before);
  }
}

// Random bytes at random start positions: either refused with nothing changed, or accepted up
// to the last whole value, with the tag exactly when the chunk starts with it.
TEST(VantrelState, RandomChunksAreRefusedCleanlyOrReadToTheLastWholeValue) {
  // The fixed seed repeats the same rounds on the next run, so a failing round can be looked at
  // again.
  std::mt19937 rng(20261217);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 800), coin(0, 3);
  TestPlug plug;
  for (int round = 0; round < 3000; ++round) {
    IByteChunk chunk;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
      const uint8_t b = static_cast<uint8_t>(byte(rng));
      chunk.Put(&b);
    }
    // Reaches two positions past either end of the chunk, to cover starts that must be refused.
    const int start = std::uniform_int_distribution<int>(-2, n + 2)(rng);
    // Random bytes would hardly ever form the tag, so about one round in four gets it written in,
    // provided its four bytes fit.
    if (coin(rng) == 0 && start >= 0 && start + 4 <= n) std::memcpy(chunk.GetData() + start, &Vantrel::kStateTag, 4);
    // Gives a refused load something to lose: the waiting ping is part of the Snapshot.
    RequestPing(plug);
    plug.changes.clear();
    const Snapshot before(plug);
    const int end = plug.UnserializeState(chunk, start);
    if (end < 0) {
      ASSERT_EQ(end, -1);
      ASSERT_TRUE(Snapshot(plug) == before) << "round " << round;
      continue;
    }
    uint32_t head = 0;
    const bool tagged = chunk.Get(&head, start) > 0 && head == Vantrel::kStateTag;
    // An accepted load has read at least one value; a tag alone does not count.
    ASSERT_GT(end, start + (tagged ? 4 : 0));
    ASSERT_LE(end, n);
    ASSERT_EQ((end - start) % 8, tagged ? 4 : 0);
    // After a tag up to seven bytes may remain, too few for another value. Without a tag nothing
    // may remain.
    ASSERT_LT(n - end, tagged ? 8 : 1) << "round " << round;
    ASSERT_EQ(plug.StateGeneration(), before.generation + 1);
    ASSERT_EQ(plug.changes.size(), 42u);
  }
}

}  // namespace
