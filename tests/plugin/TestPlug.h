#pragma once
#include <xmmintrin.h>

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
    if (!mStreamStarted) {
      SetSampleRate(48000.0);
      SetBlockSize(kFrames);
      OnReset();
      mStreamStarted = true;
    }
    std::vector<double> left(kFrames), right(kFrames);
    double* channels[] = {left.data(), right.data()};
    for (int block = 0; block < blocks; ++block) ProcessBlock(channels, channels, kFrames);
    _mm_setcsr(floatMode);
  }

  std::vector<int> changes;
  std::vector<int> reportedLatencies;
  test_support::FakeGraphicsSeam::Record editor;

 private:
  bool mStreamStarted = false;
};

}  // namespace plugin_test
