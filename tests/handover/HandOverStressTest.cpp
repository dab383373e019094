// The main thread and the audio thread meet only through atomics: run both at full speed at
// once so that a data race shows up under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "FilterEngine/Params.h"
#include "platform/iplug/IByteChunk.h"
#include "plugin/Vantrel.h"

namespace {

constexpr int kBlocks = 2000;
constexpr int kFrames = 64;

// Runs kBlocks stereo blocks with a few notes between them; returns whether every output
// sample stayed finite.
bool RunAudioThread(Vantrel& plug, std::atomic<bool>& started) {
  std::vector<double> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
  double* inputs[2] = {inL.data(), inR.data()};
  double* outputs[2] = {outL.data(), outR.data()};
  bool finite = true;
  started.store(true);
  for (int block = 0, n = 0; block < kBlocks; ++block) {
    for (int k = 0; k < kFrames; ++k, ++n) {
      inL[k] = 0.5 * std::sin(0.031 * n);
      inR[k] = 0.5 * std::sin(0.017 * n);
    }
    const auto note = static_cast<uint8_t>(48 + block % 24);
    if (block % 7 == 0) plug.ProcessMidiMsg({block % kFrames, 0x90, note, 100});
    if (block % 11 == 0) plug.ProcessMidiMsg({5, 0x80, note, 0});
    plug.ProcessBlock(inputs, outputs, kFrames);
    for (int k = 0; k < kFrames; ++k) finite = finite && std::isfinite(outL[k]) && std::isfinite(outR[k]);
  }
  return finite;
}

iplug::IByteChunk StateOf(Vantrel& plug, int flavor) {
  plug.GetParam(fe::kFlavor)->Set(flavor);
  plug.OnParamChange(fe::kFlavor);
  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  return chunk;
}

TEST(HandOver, MainThreadChangesRaceNothingWhileAudioRuns) {
  Vantrel plug(iplug::InstanceInfo{});
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(kFrames);
  plug.SetChannelConnections(iplug::kInput, 2);
  const iplug::IByteChunk states[] = {StateOf(plug, fe::kFlavorChaos), StateOf(plug, fe::kFlavorGate)};
  plug.OnReset();

  std::atomic<bool> started{false};
  bool finite = false;
  std::thread audio([&] { finite = RunAudioThread(plug, started); });
  while (!started.load()) std::this_thread::yield();

  // Sweeps every parameter over its range, PING and the strike included, with state loads and
  // XY commits in between, until the audio thread has run all its blocks.
  int round = 0;
  std::atomic<bool> stop{false};
  std::thread joiner([&] {
    audio.join();
    stop.store(true);
  });
  while (!stop.load()) {
    for (int i = 0; i < fe::kNumParams; ++i) {
      const fe::PSpec& spec = fe::kPSpecs[i];
      const double t = ((round * 7 + i * 3) % 10) / 9.0;
      plug.GetParam(i)->Set(spec.min + (spec.max - spec.min) * t);
      plug.OnParamChange(i);
    }
    if (round % 5 == 0) {
      EXPECT_GT(plug.UnserializeState(states[round / 5 % 2], 0), 0);
      plug.OnRestoreState();
    }
    if (round % 3 == 0) plug.RequestCommitXY();
    plug.OnIdle();
    ++round;
  }
  joiner.join();
  EXPECT_TRUE(finite);
  EXPECT_GT(round, 10) << "the main thread kept changing values while the audio ran";
}

}  // namespace
