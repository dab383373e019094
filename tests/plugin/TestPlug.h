#pragma once
#include <xmmintrin.h>

#include <vector>

#include "plugin/Vantrel.h"
#include "tests/support/FakeGraphicsSeam.h"

namespace plugin_test {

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

  // One block of silence at 48 kHz, as the audio thread runs it, so that the requests handed
  // over are taken; the thread's float mode is left as it was.
  void RunSilentBlock() {
    constexpr int kFrames = 64;
    const unsigned floatMode = _mm_getcsr();
    SetSampleRate(48000.0);
    SetBlockSize(kFrames);
    OnReset();
    std::vector<double> left(kFrames), right(kFrames);
    double* channels[] = {left.data(), right.data()};
    ProcessBlock(channels, channels, kFrames);
    _mm_setcsr(floatMode);
  }

  std::vector<int> changes;
  std::vector<int> reportedLatencies;
  test_support::FakeGraphicsSeam::Record editor;
};

}  // namespace plugin_test
