#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <vector>

#include "tests/plugin/TestPlug.h"
#include "tests/support/AllocationTrap.h"

namespace {

using plugin_test::TestPlug;

// ProcessBlock leaves flush-to-zero set on the calling thread; keep it out of later tests.
class FloatModeGuard {
 public:
  FloatModeGuard() : mSaved(_mm_getcsr()) {}
  ~FloatModeGuard() { _mm_setcsr(mSaved); }

 private:
  unsigned mSaved;
};

struct Buffers {
  explicit Buffers(int frames)
      : in(2, std::vector<double>(frames)), out(2, std::vector<double>(frames, 9.0)) {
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

TEST(VantrelAudio, BeforeTheFirstResetTheOutputIsSilent) {
  FloatModeGuard guard;
  TestPlug plug;
  plug.mPingRequest.store(true);
  plug.ProcessMidiMsg({0, 0x90, 60, 100});
  Buffers buffers(64);
  buffers.Run(plug);
  for (int c = 0; c < 2; ++c) {
    for (double v : buffers.out[c]) EXPECT_EQ(v, 0.0);
  }
  EXPECT_TRUE(plug.mPingRequest.load()) << "requests wait for the first real block";
  EXPECT_EQ(plug.mMidiQueue.ToDo(), 1);
}

TEST(VantrelAudio, ResetSizesTheWorkBuffersAndReportsTheLatencyAtOnce) {
  const struct {
    int blockSize;
    size_t workFrames;
  } cases[] = {{32, 64}, {64, 64}, {512, 512}};
  for (const auto& c : cases) {
    TestPlug plug;
    plug.SetSampleRate(48000.0);
    plug.SetBlockSize(c.blockSize);
    plug.OnReset();
    EXPECT_EQ(plug.mWorkL.size(), c.workFrames);
    EXPECT_EQ(plug.mWorkR.size(), c.workFrames);
    EXPECT_EQ(plug.reportedLatencies, (std::vector<int>{46}));  // PROCESSING High: x4
    EXPECT_EQ(plug.mReportedLatency, 46);
    EXPECT_EQ(plug.mPendingLatency, 46);
  }
}

TEST(VantrelAudio, OneConnectedInputPlaysOnBothOutputs) {
  FloatModeGuard guard;
  TestPlug plug;
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(64);
  plug.SetChannelConnections(iplug::kInput, 1);
  plug.OnReset();
  double energy = 0.0;
  for (int block = 0; block < 20; ++block) {
    Buffers buffers(64);
    buffers.Run(plug);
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
  FloatModeGuard guard;
  const double low = SineGainDb(100.0);
  const double high = SineGainDb(10000.0);
  EXPECT_GT(low, -12.0);
  EXPECT_LT(high, low - 40.0);
}

TEST(VantrelAudio, ABlockAllocatesNothingEvenWithNotesQueued) {
  FloatModeGuard guard;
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
  EXPECT_TRUE(plug.mMidiQueue.Empty());
  EXPECT_FALSE(plug.mPingRequest.load());
}

}  // namespace
