// The hand-over between the main thread and the audio thread, and the audio entry points.
#include <algorithm>
#include <cmath>

#include "plugin/Vantrel.h"

namespace {

constexpr int kMinWorkFrames = 64;
constexpr double kStrikeRest = 1e-6;

// Raises a pending strike to velocity; a pending strike is only ever replaced by a larger one.
void RaiseStrike(std::atomic<double>& pending, double velocity) {
  double current = pending.load();
  while (velocity > current && !pending.compare_exchange_weak(current, velocity)) {
  }
}

}  // namespace

void Vantrel::OnParamChange(int paramIdx) {
  if (static_cast<unsigned>(paramIdx) >= static_cast<unsigned>(fe::kNumParams)) return;
  const double value = GetParam(paramIdx)->Value();
  const double old = mParamMirror[paramIdx].exchange(value);
  switch (paramIdx) {
    case fe::kPing:
      if (value >= 0.5 && old < 0.5) mPingRequest.store(true);
      break;
    case fe::kPerfStrike:
      if (value > 0.0 && old < kStrikeRest) RaiseStrike(mPendingStrike, value);
      break;
    case fe::kFlavor:
    case fe::kProcessing:
      mPendingLatency = fe::LatencyFor(static_cast<int>(std::lround(mParamMirror[fe::kFlavor].load())),
                                       mParamMirror[fe::kProcessing].load() >= 0.5);
      break;
    default:
      break;
  }
}

void Vantrel::OnReset() {
  const int workFrames = std::max(GetBlockSize(), kMinWorkFrames);
  mEngine.Init(GetSampleRate(), workFrames);
  mWorkL.assign(static_cast<size_t>(workFrames), 0.0f);
  mWorkR.assign(mWorkL.size(), 0.0f);
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i != fe::kPing && i != fe::kPerfStrike)
      mEngine.SetParam(static_cast<fe::PParam>(i), mParamMirror[i].load());
  }
  const int latency = fe::LatencyOfFactor(mEngine.Oversampling());
  mReportedLatency = latency;
  mPendingLatency = latency;
  SetLatency(latency);
}

void Vantrel::ProcessMidiMsg(const iplug::IMidiMsg& msg) { mMidiQueue.Add(msg); }

// Stand-in until the block processing lands: silence, and queued MIDI is dropped so the queue
// cannot fill up.
void Vantrel::ProcessBlock(double**, double** outputs, int nFrames) {
  std::fill(outputs[0], outputs[0] + nFrames, 0.0);
  std::fill(outputs[1], outputs[1] + nFrames, 0.0);
  mMidiQueue.Clear();
}
