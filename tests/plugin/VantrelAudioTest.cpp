#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "FilterEngine/ScopedFlushToZero.h"
#include "tests/plugin/TestPlug.h"
#include "tests/support/AllocationTrap.h"
#include "tests/support/VantrelProbe.h"

namespace {

using plugin_test::kBlocksToEngageXY;
using plugin_test::TestPlug;
using test_support::VantrelProbe;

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

// The left output of blocks of the test input, one after the other.
std::vector<double> Play(TestPlug& plug, int blocks) {
  Buffers buffers(64);
  std::vector<double> heard;
  for (int block = 0; block < blocks; ++block) {
    buffers.Run(plug);
    heard.insert(heard.end(), buffers.out[0].begin(), buffers.out[0].end());
  }
  return heard;
}

// A tenth of a second: the 48-sample strike ramp and a good part of its 180 ms decay.
constexpr int kBlocksHeard = 75;

// Where a request of paramIdx is heard: a ping opens GATE, here played from the keys so that the
// input never opens it by itself; a strike lifts the cutoff of the default CREAM.
void SetUpToHear(TestPlug& plug, int paramIdx) {
  if (paramIdx != fe::kPing) return;
  Change(plug, fe::kFlavor, fe::kFlavorGate);
  Change(plug, fe::kSource, 2.0);  // PLAY
}

// What a prepared plug-in plays after paramIdx is set to each of values in turn; a first block
// takes whatever setting the first value itself raised.
std::vector<double> PlayAfter(int paramIdx, const std::vector<double>& values) {
  TestPlug plug;
  SetUpToHear(plug, paramIdx);
  Prepare(plug);
  Change(plug, paramIdx, values[0]);
  Play(plug, 1);
  for (size_t i = 1; i < values.size(); ++i) Change(plug, paramIdx, values[i]);
  return Play(plug, kBlocksHeard);
}

// Each sequence sounds exactly as its simplest equal: edges between blocks become one request,
// and the value left standing (which differs between the two) never reaches the engine.
TEST(VantrelAudio, PingAndStrikeEdgesSoundAsOneRequestEach) {
  const struct {
    const char* what;
    int paramIdx;
    std::vector<double> values;
    std::vector<double> soundsAs;
    bool heard;  // soundsAs holds an edge, which must make a difference
  } cases[] = {
      {"PING 0-1-0-1 gives one ping", fe::kPing, {0.0, 1.0, 0.0, 1.0}, {0.0, 1.0}, true},
      {"PING 0.7-1 gives none", fe::kPing, {0.7, 1.0}, {0.7}, false},
      {"PING 0.4-0.5 rises", fe::kPing, {0.4, 0.5}, {0.0, 1.0}, true},
      {"STRIKE 0.3-0-0.8 gives 0.8", fe::kPerfStrike, {0.0, 0.3, 0.0, 0.8}, {0.0, 0.8}, true},
      {"STRIKE 0.8-0-0.3 keeps 0.8", fe::kPerfStrike, {0.0, 0.8, 0.0, 0.3}, {0.0, 0.8}, true},
      {"STRIKE 0.5-0.7 without rest gives nothing", fe::kPerfStrike, {0.5, 0.7}, {0.5}, false},
  };
  for (const auto& c : cases) {
    const std::vector<double> heard = PlayAfter(c.paramIdx, c.values);
    EXPECT_TRUE(heard == PlayAfter(c.paramIdx, c.soundsAs)) << c.what;
    if (c.heard) {
      EXPECT_FALSE(heard == PlayAfter(c.paramIdx, {c.soundsAs[0]})) << c.what << ": the edge is heard";
    }
  }
}

TEST(VantrelAudio, AnXYCommitIsTakenByTheNextBlock) {
  for (bool commit : {false, true}) {
    TestPlug plug;
    Prepare(plug);
    Buffers buffers(64);
    Change(plug, fe::kPerfXY, 1.0);
    for (int block = 0; block < kBlocksToEngageXY; ++block) buffers.Run(plug);
    ASSERT_FALSE(VantrelProbe::Engine(plug).Performance().Idle()) << "the sweep is engaged";
    Change(plug, fe::kPerfXY, 0.0);  // released: the sweep now fades out over a quarter second
    if (commit) plug.RequestCommitXY();
    buffers.Run(plug);
    if (commit) {
      EXPECT_TRUE(VantrelProbe::Engine(plug).Performance().Idle()) << "the sweep is committed at once";
    } else {
      EXPECT_FALSE(VantrelProbe::Engine(plug).Performance().Idle()) << "without a commit the sweep only fades";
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
  const fe::FilterEngine& engine = VantrelProbe::Engine(plug);
  EXPECT_EQ(engine.Modulation().Note(), 72);
  EXPECT_EQ(engine.Modulation().KeyOffset(), 1.0);
  EXPECT_EQ(engine.Modulation().Velocity(), 1.0);
  EXPECT_TRUE(engine.Modulation().Held());

  plug.ProcessMidiMsg({3, 0x90, 72, 0});  // velocity 0 releases the held note
  buffers.Run(plug);
  EXPECT_FALSE(engine.Modulation().Held());
}

// A note dated beyond its block waits for the next one and plays at its own frame there: the
// same sound, sample for sample, as the note sent with that block, and not a frame earlier.
TEST(VantrelAudio, ANoteBeyondItsBlockPlaysAtItsFrameInTheNext) {
  constexpr int kNone = -1;
  const auto play = [](int offsetInFirst, int offsetInSecond) {
    TestPlug plug;
    Prepare(plug);
    Buffers first(150), second(400);
    if (offsetInFirst != kNone) plug.ProcessMidiMsg({offsetInFirst, 0x90, 72, 127});
    first.Run(plug);
    if (offsetInSecond != kNone) plug.ProcessMidiMsg({offsetInSecond, 0x90, 72, 127});
    second.Run(plug);
    return second.out[0];
  };
  const std::vector<double> waited = play(500, kNone);
  EXPECT_TRUE(waited == play(kNone, 350));
  EXPECT_FALSE(waited == play(kNone, 349));
  EXPECT_FALSE(waited == play(kNone, kNone)) << "the note is heard";
}

TEST(VantrelAudio, LatencyOfAFlavourChangeIsReportedAtTheNextIdleTick) {
  TestPlug plug;
  Change(plug, fe::kProcessing, 0.0);  // "Med"
  Prepare(plug);
  ASSERT_EQ(plug.reportedLatencies, (std::vector<int>{31}));
  Change(plug, fe::kFlavor, fe::kFlavorChaos);
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31})) << "not at once";
  plug.OnIdle();
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31, 46})) << "CHAOS always runs at x4";
  plug.OnIdle();
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31, 46})) << "reported once";
  Change(plug, fe::kProcessing, 1.0);  // "High": every flavour at x4
  Change(plug, fe::kFlavor, fe::kFlavorCream);
  plug.OnIdle();
  EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{31, 46})) << "unchanged, so not reported again";
  EXPECT_EQ(plug.GetLatency(), 46);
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

// A ping and a note sent before the first reset wait for the first real block: it sounds as if
// they had been sent just before it.
TEST(VantrelAudio, BeforeTheFirstResetTheOutputIsSilent) {
  const auto ping = [](TestPlug& plug) {
    Change(plug, fe::kPing, 1.0);
    plug.ProcessMidiMsg({0, 0x90, 72, 100});
  };
  TestPlug early, onTime, untouched;
  for (TestPlug* plug : {&early, &onTime, &untouched}) SetUpToHear(*plug, fe::kPing);
  ping(early);
  Buffers buffers(64);
  buffers.Run(early);
  for (int c = 0; c < 2; ++c) {
    for (double v : buffers.out[c]) EXPECT_EQ(v, 0.0);
  }
  Prepare(early);
  const std::vector<double> heard = Play(early, kBlocksHeard);
  EXPECT_TRUE(VantrelProbe::Engine(early).Modulation().Held());

  Prepare(onTime);
  ping(onTime);
  EXPECT_TRUE(heard == Play(onTime, kBlocksHeard)) << "the requests and the queue survive a reset";
  Prepare(untouched);
  EXPECT_FALSE(heard == Play(untouched, kBlocksHeard)) << "the ping and the note are heard";
}

// Whatever the block size, a reset makes room for whole blocks: one plays without allocating.
TEST(VantrelAudio, ResetSizesTheWorkBuffersAndReportsTheLatencyAtOnce) {
  for (int blockSize : {32, 64, 65, 512}) {
    TestPlug plug;
    plug.SetSampleRate(48000.0);
    plug.SetBlockSize(blockSize);
    plug.OnReset();
    EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{46}));  // PROCESSING High: x4
    EXPECT_EQ(plug.GetLatency(), 46);
    Buffers buffers(blockSize);
    buffers.Run(plug);  // the first block after a reset may set the engine's own state up
    test_support::AllocationTrap trap;
    buffers.Run(plug);
    EXPECT_EQ(trap.Count(), 0u) << blockSize;
    EXPECT_GT(std::abs(buffers.out[0][blockSize - 1]), 0.0) << blockSize << ": the whole block plays";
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
  EXPECT_EQ(VantrelProbe::Engine(plug).Modulation().Note(), 64) << "the notes were played";
  EXPECT_FALSE(VantrelProbe::Engine(plug).Modulation().Held());
}

}  // namespace
