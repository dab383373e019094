#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "FilterEngine/ScopedFlushToZero.h"
#include "tests/plugin/TestPlug.h"
#include "tests/support/AllocationTrap.h"

namespace {

using plugin_test::TestPlug;

struct Buffers {
  explicit Buffers(int frames) : in(2, std::vector<double>(frames)), out(2, std::vector<double>(frames, 9.0)) {
    for (int k = 0; k < frames; ++k) {
      in[0][k] = 0.5 * std::sin(0.05 * k);
      in[1][k] = 0.5 * std::sin(0.11 * k);
    }
  }
  double* inputs[2] = {};
  double* outputs[2] = {};
  std::vector<std::vector<double>> in, out;
  void Run(Vantrel& plug) {
    const int frames = static_cast<int>(in[0].size());
    for (int c = 0; c < 2; ++c) {
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
    plug.ProcessBlock(inputs, outputs, frames);
  }
};

// A plug-in opened for 64-frame blocks at 48 kHz.
void Prepare(TestPlug& plug, int blockSize = 64) {
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(blockSize);
  plug.OnReset();
}

// A value change as every source makes it: stored in the parameter, then handed over.
void Change(TestPlug& plug, int paramIdx, double value) {
  plug.GetParam(paramIdx)->Set(value);
  plug.OnParamChange(paramIdx);
}

TEST(VantrelAudio, PingAndStrikeEdgesBecomeOneRequestEach) {
  const struct {
    const char* what;
    int paramIdx;
    std::vector<double> values;  // the first value is the rest state before the edge tests count
    bool ping;
    double strike;
  } cases[] = {
      {"PING 0-1-0-1 gives one ping", fe::kPing, {0.0, 1.0, 0.0, 1.0}, true, 0.0},
      {"PING 0.7-1 gives none", fe::kPing, {0.7, 1.0}, false, 0.0},
      {"PING 0.4-0.5 rises", fe::kPing, {0.4, 0.5}, true, 0.0},
      {"STRIKE 0.3-0-0.8 gives 0.8", fe::kPerfStrike, {0.0, 0.3, 0.0, 0.8}, false, 0.8},
      {"STRIKE 0.8-0-0.3 keeps 0.8", fe::kPerfStrike, {0.0, 0.8, 0.0, 0.3}, false, 0.8},
      {"STRIKE 0.5-0.7 without rest gives nothing", fe::kPerfStrike, {0.5, 0.7}, false, 0.0},
  };
  for (const auto& c : cases) {
    TestPlug plug;
    Prepare(plug);
    Buffers buffers(64);
    Change(plug, c.paramIdx, c.values[0]);
    buffers.Run(plug);  // takes whatever the rest state itself raised
    for (size_t i = 1; i < c.values.size(); ++i) Change(plug, c.paramIdx, c.values[i]);
    EXPECT_EQ(plug.PingRequested(), c.ping) << c.what;
    EXPECT_EQ(plug.PendingStrike(), c.strike) << c.what;
    const double liftBefore = plug.Engine().Performance().StrikeOctaves();
    buffers.Run(plug);
    EXPECT_FALSE(plug.PingRequested()) << c.what;
    EXPECT_EQ(plug.PendingStrike(), 0.0) << c.what;
    const double lift = plug.Engine().Performance().StrikeOctaves();
    if (c.strike > 0.0) {
      // 2.4 octaves after a 48-sample ramp, then 16 samples of its 180 ms decay
      EXPECT_NEAR(lift, 2.4, 0.01) << c.what << ": Strike(0.8) reached the engine";
    } else {
      EXPECT_LE(lift, liftBefore) << c.what << ": no new strike, only the decay of an old one";
    }
  }
}

TEST(VantrelAudio, PingAndStrikeNeverReachTheEngineAsValues) {
  TestPlug plug;
  Prepare(plug);
  Change(plug, fe::kPing, 1.0);
  Change(plug, fe::kPerfStrike, 0.6);
  Buffers buffers(64);
  buffers.Run(plug);
  EXPECT_EQ(plug.Engine().Param(fe::kPing), 0.0);
  EXPECT_EQ(plug.Engine().Param(fe::kPerfStrike), 0.0);
  EXPECT_EQ(plug.MirroredValue(fe::kPerfStrike), 0.6);
}

// A fifth of a second in 64-frame blocks at 48 kHz: ten rise times of the XY sweep's 20 ms.
constexpr int kBlocksToEngageXY = 150;

TEST(VantrelAudio, AnXYCommitIsTakenByTheNextBlock) {
  for (bool commit : {false, true}) {
    TestPlug plug;
    Prepare(plug);
    Buffers buffers(64);
    Change(plug, fe::kPerfXY, 1.0);
    for (int block = 0; block < kBlocksToEngageXY; ++block) buffers.Run(plug);
    ASSERT_FALSE(plug.Engine().Performance().Idle()) << "the sweep is engaged";
    Change(plug, fe::kPerfXY, 0.0);  // released: the sweep now fades out over a quarter second
    if (commit) plug.RequestCommitXY();
    buffers.Run(plug);
    EXPECT_FALSE(plug.CommitXYRequested());
    if (commit) {
      EXPECT_TRUE(plug.Engine().Performance().Idle()) << "the sweep is committed at once";
    } else {
      EXPECT_FALSE(plug.Engine().Performance().Idle()) << "without a commit the sweep only fades";
    }
  }
}

TEST(VantrelAudio, NotesReachTheModulatorAtTheirFrameAcrossChunks) {
  TestPlug plug;
  Prepare(plug);
  Buffers buffers(150);  // longer than the work buffers: chunks of 64, 64 and 22
  plug.ProcessMidiMsg({100, 0x90, 72, 127});
  plug.ProcessMidiMsg({120, 0x80, 71, 0});  // not the held note
  buffers.Run(plug);
  EXPECT_TRUE(plug.MidiQueue().Empty());
  EXPECT_EQ(plug.Engine().Modulation().Note(), 72);
  EXPECT_EQ(plug.Engine().Modulation().KeyOffset(), 1.0);
  EXPECT_EQ(plug.Engine().Modulation().Velocity(), 1.0);
  EXPECT_TRUE(plug.Engine().Modulation().Held());

  plug.ProcessMidiMsg({3, 0x90, 72, 0});  // velocity 0 releases the held note
  buffers.Run(plug);
  EXPECT_FALSE(plug.Engine().Modulation().Held());

  plug.ProcessMidiMsg({500, 0x90, 60, 100});  // beyond this block: waits, offset reduced
  buffers.Run(plug);
  ASSERT_EQ(plug.MidiQueue().ToDo(), 1);
  EXPECT_EQ(plug.MidiQueue().Peek().mOffset, 350);
}

TEST(VantrelAudio, LatencyOfAFlavourChangeIsReportedAtTheNextIdleTick) {
  TestPlug plug;
  Change(plug, fe::kProcessing, 0.0);  // "Med"
  Prepare(plug);
  ASSERT_EQ(plug.reportedLatencies, (std::vector<int>{31}));
  Change(plug, fe::kFlavor, fe::kFlavorChaos);
  EXPECT_EQ(plug.PendingLatency(), 46) << "CHAOS always runs at x4";
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31})) << "not at once";
  plug.OnIdle();
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31, 46}));
  plug.OnIdle();
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31, 46})) << "reported once";
  Change(plug, fe::kProcessing, 1.0);  // "High": every flavour at x4
  Change(plug, fe::kFlavor, fe::kFlavorCream);
  EXPECT_EQ(plug.PendingLatency(), 46);
}

// Inside a block denormals flush (a float-denormal input at MIX 0 comes out as exact silence);
// the thread goes back to the caller in the mode it came in, whichever that was.
TEST(VantrelAudio, ABlockFlushesDenormalsAndRestoresTheCallersFloatMode) {
  constexpr double kFloatDenormal = 1e-40;
  constexpr int kSettleBlocks = 1500;  // 2 s: the MIX glide has shut the wet path
  for (bool callerFlushes : {false, true}) {
    SCOPED_TRACE(callerFlushes ? "caller flushes" : "caller keeps denormals");
    const fe::ScopedFlushToZero callerMode(callerFlushes);
    const unsigned before = _mm_getcsr();
    TestPlug plug;
    Prepare(plug);
    Change(plug, fe::kMix, 0.0);
    Buffers buffers(64);
    for (std::vector<double>& channel : buffers.in) std::fill(channel.begin(), channel.end(), kFloatDenormal);
    for (int b = 0; b < kSettleBlocks; ++b) buffers.Run(plug);
    EXPECT_EQ(_mm_getcsr(), before);
    for (const std::vector<double>& channel : buffers.out) {
      for (double sample : channel) EXPECT_EQ(sample, 0.0);
    }
  }
}

TEST(VantrelAudio, BeforeTheFirstResetTheOutputIsSilent) {
  TestPlug plug;
  Change(plug, fe::kPing, 1.0);
  plug.ProcessMidiMsg({0, 0x90, 60, 100});
  Buffers buffers(64);
  buffers.Run(plug);
  for (int c = 0; c < 2; ++c) {
    for (double v : buffers.out[c]) EXPECT_EQ(v, 0.0);
  }
  EXPECT_TRUE(plug.PingRequested()) << "requests wait for the first real block";
  EXPECT_EQ(plug.MidiQueue().ToDo(), 1);

  Prepare(plug);
  EXPECT_TRUE(plug.PingRequested()) << "the requests and the queue survive a reset";
  EXPECT_EQ(plug.MidiQueue().ToDo(), 1);
  buffers.Run(plug);
  EXPECT_FALSE(plug.PingRequested());
  EXPECT_TRUE(plug.MidiQueue().Empty());
  EXPECT_TRUE(plug.Engine().Modulation().Held());
}

TEST(VantrelAudio, ResetSizesTheWorkBuffersAndReportsTheLatencyAtOnce) {
  const struct {
    int blockSize;
    int workFrames;
  } cases[] = {{32, 64}, {64, 64}, {65, 65}, {512, 512}};
  for (const auto& c : cases) {
    TestPlug plug;
    plug.SetSampleRate(48000.0);
    plug.SetBlockSize(c.blockSize);
    plug.OnReset();
    EXPECT_EQ(plug.WorkFrames(), c.workFrames);
    EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{46}));  // PROCESSING High: x4
    EXPECT_EQ(plug.ReportedLatency(), 46);
    EXPECT_EQ(plug.PendingLatency(), 46);
  }
}

TEST(VantrelAudio, OneConnectedInputPlaysOnBothOutputs) {
  TestPlug plug;
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(64);
  plug.SetChannelConnections(iplug::kInput, 1);
  plug.OnReset();
  double energy = 0.0;
  for (int block = 0; block < 20; ++block) {
    Buffers buffers(64);
    double* inputs[2] = {buffers.in[0].data(), nullptr};  // a read of the right input would crash
    double* outputs[2] = {buffers.out[0].data(), buffers.out[1].data()};
    plug.ProcessBlock(inputs, outputs, 64);
    for (int k = 0; k < 64; ++k) {
      ASSERT_EQ(buffers.out[1][k], buffers.out[0][k]);
      energy += buffers.out[0][k] * buffers.out[0][k];
    }
  }
  EXPECT_GT(energy, 0.0);
}

// Gain in dB of a sine through the plug-in at its defaults (CREAM low-pass at 1200 Hz).
double SineGainDb(double frequency) {
  TestPlug plug;
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(64);
  plug.OnReset();
  Buffers buffers(64);
  double energyIn = 0.0, energyOut = 0.0;
  for (int block = 0, n = 0; block < 600; ++block) {
    for (int k = 0; k < 64; ++k, ++n)
      buffers.in[0][k] = buffers.in[1][k] = 0.25 * std::sin(2 * M_PI * frequency * n / 48000.0);
    buffers.Run(plug);
    if (block < 200) continue;  // settled
    for (int k = 0; k < 64; ++k) {
      energyIn += buffers.in[0][k] * buffers.in[0][k];
      energyOut += buffers.out[0][k] * buffers.out[0][k];
    }
  }
  return 10.0 * std::log10(energyOut / energyIn);
}

TEST(VantrelAudio, TheDefaultLowPassKeepsLowsAndCutsHighs) {
  const double low = SineGainDb(100.0);
  const double high = SineGainDb(10000.0);
  EXPECT_GT(low, -12.0);
  EXPECT_LT(high, low - 40.0);
}

TEST(VantrelAudio, ABlockAllocatesNothingEvenWithNotesQueued) {
  TestPlug plug;
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(64);
  plug.OnReset();
  Buffers buffers(64);
  buffers.Run(plug);
  plug.SendParameterValueFromUI(fe::kPing, 1.0);
  test_support::AllocationTrap trap;
  plug.ProcessMidiMsg({10, 0x90, 64, 90});
  plug.ProcessMidiMsg({40, 0x80, 64, 0});
  buffers.Run(plug);
  EXPECT_EQ(trap.Count(), 0u);
  EXPECT_TRUE(plug.MidiQueue().Empty());
  EXPECT_FALSE(plug.PingRequested());
}

}  // namespace
