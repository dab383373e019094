#pragma once
#include <xmmintrin.h>

#include <cmath>
#include <vector>

#include "plugin/Vantrel.h"
#include "tests/support/FakeGraphicsSeam.h"

namespace plugin_test {

// A fifth of a second in 64-frame blocks at 48 kHz: ten rise times of the XY sweep's 20 ms.
constexpr int kBlocksToEngageXY = 150;

// The plug-in with its OnParamChange calls and latency reports recorded and an editor on a fake graphics
// context.
class TestPlug : public Vantrel {
 public:
  TestPlug() : Vantrel(iplug::InstanceInfo{}) {}

  using Vantrel::OnParamChange;
  void OnParamChange(int paramIdx) override {
    changes.push_back(paramIdx);
    Vantrel::OnParamChange(paramIdx);
  }

  void SetLatency(int samples) override {
    reportedLatencies.push_back(samples);
    Vantrel::SetLatency(samples);
  }

  test_support::FakeGraphicsSeam& OpenFakeEditor() {
    mMakeGraphicsFunc = [this] { return new test_support::FakeGraphicsSeam(editor); };
    OpenWindow(nullptr);
    return static_cast<test_support::FakeGraphicsSeam&>(*GetGraphicsSeam());
  }

  // Blocks of silence at 48 kHz, as the audio thread runs them, so that the requests handed over
  // are taken; the first call starts the stream with a reset. The thread's float mode is left as
  // it was.
  void RunSilentBlocks(int blocks) {
    constexpr int kFrames = 64;
    const unsigned floatMode = _mm_getcsr();
    StartStream(kFrames);
    std::vector<double> left(kFrames), right(kFrames);
    double* channels[] = {left.data(), right.data()};
    for (int block = 0; block < blocks; ++block) ProcessBlock(channels, channels, kFrames);
    _mm_setcsr(floatMode);
  }

  // The left output of blocks of a 440 Hz tone at 48 kHz, as RunSilentBlocks runs them.
  std::vector<double> PlayTone(int blocks) {
    constexpr int kFrames = 64;
    StartStream(kFrames);
    std::vector<double> left(kFrames), right(kFrames), heard;
    double* inputs[] = {left.data(), right.data()};
    std::vector<double> outL(kFrames), outR(kFrames);
    double* outputs[] = {outL.data(), outR.data()};
    for (int block = 0; block < blocks; ++block) {
      for (int k = 0; k < kFrames; ++k)
        left[k] = right[k] = 0.5 * std::sin(2 * M_PI * 440.0 * (block * kFrames + k) / 48000.0);
      ProcessBlock(inputs, outputs, kFrames);
      heard.insert(heard.end(), outL.begin(), outL.end());
    }
    return heard;
  }

  std::vector<int> changes;
  std::vector<int> reportedLatencies;
  test_support::FakeGraphicsSeam::Record editor;

 private:
  void StartStream(int frames) {
    if (mStreamStarted) return;
    SetSampleRate(48000.0);
    SetBlockSize(frames);
    OnReset();
    mStreamStarted = true;
  }

  bool mStreamStarted = false;
};

}  // namespace plugin_test
