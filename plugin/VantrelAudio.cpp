// The hand-over between the main thread and the audio thread, and the audio entry points:
// parameter values, one-shot requests and MIDI notes reach the engine without locks.
#include <algorithm>
#include <cmath>

#include "FilterEngine/ScopedFlushToZero.h"
#include "plugin/MidiNoteSplit.h"
#include "plugin/Vantrel.h"

namespace {

// The work buffers hold at least this many frames even if the block size is 0, so empty buffers in
// ProcessBlock mean that OnReset has not run.
constexpr int kMinWorkFrames = 64;
// A strike value below this counts as at rest, and a new strike can start from there.
constexpr double kStrikeRest = 1e-6;

// Raises a pending strike to velocity; a pending strike is only ever replaced by a larger one.
void RaiseStrike(std::atomic<double>& pending, double velocity) {
  // A failed exchange reloads current, so the comparison is made again with the newest value. With
  // 0.4 pending, 0.7 replaces it and 0.3 leaves the loop at once.
  double current = pending.load();
  while (velocity > current && !pending.compare_exchange_weak(current, velocity)) {
  }
}

}  // namespace

void Vantrel::OnParamChange(int paramIdx) {
  // As unsigned, a negative index becomes a huge number, so one comparison refuses both ends.
  if (static_cast<unsigned>(paramIdx) >= static_cast<unsigned>(fe::kNumParams)) return;
  const double value = GetParam(paramIdx)->Value();
  // The exchange returns the previous value, which the cases below need to tell a new press from a
  // repeated one.
  const double old = mHandOver.paramMirror[paramIdx].exchange(value);
  switch (paramIdx) {
    case fe::kPing:
      // Going from 0 to 1 asks for one ping; a second 1 asks for nothing until the value has
      // dropped below 0.5.
      if (value >= 0.5 && old < 0.5) mHandOver.pingRequest.store(true);
      break;
    case fe::kPerfStrike:
      if (value > 0.0 && old < kStrikeRest) RaiseStrike(mHandOver.pendingStrike, value);
      break;
    case fe::kFlavor:
    case fe::kProcessing:
      // The mirror already holds the new value, so both settings are current whichever of them
      // changed. OnIdle does the reporting.
      mEditor.pendingLatency = fe::LatencyFor(static_cast<int>(std::lround(mHandOver.paramMirror[fe::kFlavor].load())),
                                              mHandOver.paramMirror[fe::kProcessing].load() >= 0.5);
      break;
    default:
      break;
  }
}

void Vantrel::OnReset() {
  const int workFrames = std::max(GetBlockSize(), kMinWorkFrames);
  mAudio.engine.Init(GetSampleRate(), workFrames);
  mAudio.workL.assign(static_cast<size_t>(workFrames), 0.0f);
  mAudio.workR.assign(mAudio.workL.size(), 0.0f);
  for (int i = 0; i < fe::kNumParams; ++i) {
    // Ping and strike are one-shot events that travel as requests; they are not settings to
    // restore.
    if (i != fe::kPing && i != fe::kPerfStrike)
      mAudio.engine.SetParam(static_cast<fe::PParam>(i), mHandOver.paramMirror[i].load());
  }
  const int latency = fe::LatencyOfFactor(mAudio.engine.Oversampling());
  // Both fields take the value reported here, so OnIdle sees no difference and does not report it
  // twice.
  mEditor.reportedLatency = latency;
  mEditor.pendingLatency = latency;
  SetLatency(latency);
}

void Vantrel::ProcessMidiMsg(const iplug::IMidiMsg& msg) { mAudio.midiQueue.Add(msg); }

void Vantrel::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  // Decaying filter states must not fall into denormals; the host's mode comes back on return.
  const fe::ScopedFlushToZero flushToZero;
  const int workFrames = static_cast<int>(mAudio.workL.size());
  if (workFrames == 0) {
    std::fill(outputs[0], outputs[0] + nFrames, 0.0);
    std::fill(outputs[1], outputs[1] + nFrames, 0.0);
    return;
  }

  // Taken before the values are read, so everything the main thread stored before asking is in the
  // mirror loads below. Taken later, it could commit values from before the request.
  const bool commitXY = mHandOver.commitXYRequest.exchange(false);
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i != fe::kPing && i != fe::kPerfStrike)
      mAudio.engine.SetParam(static_cast<fe::PParam>(i), mHandOver.paramMirror[i].load());
  }
  if (commitXY) mAudio.engine.CommitXY();
  if (mHandOver.pingRequest.exchange(false)) mAudio.engine.Ping(1.0);
  const double tempo = GetTempo();
  mAudio.engine.SetTempo(tempo > 0.0 ? tempo : fe::kDefaultTempo);
  // The exchange empties the slot, so a strike sounds once, at the start of this block.
  const double strike = mHandOver.pendingStrike.exchange(0.0);
  if (strike > 0.0) mAudio.engine.Strike(strike);

  const bool stereo = NChannelsConnected(iplug::kInput) >= 2;
  float* const left = mAudio.workL.data();
  // A null right channel marks mono processing, and the left result is then copied to both
  // outputs.
  float* const right = stereo ? mAudio.workR.data() : nullptr;
  // A host block longer than the buffers is cut up: 1000 frames with room for 512 run as 512 and
  // 488. Both inputs of a piece are copied before its outputs are written, so the host may pass
  // the same memory for both.
  for (int pos = 0; pos < nFrames;) {
    const int len = std::min(nFrames - pos, workFrames);
    for (int k = 0; k < len; ++k) left[k] = static_cast<float>(inputs[0][pos + k]);
    if (right) {
      for (int k = 0; k < len; ++k) right[k] = static_cast<float>(inputs[1][pos + k]);
    }

    RunChunkSplitAtNotes(
        mAudio.midiQueue, len,
        [&](int start, int frames) {
          // start counts from the beginning of this piece, not of the host's block, as left and
          // right do.
          mAudio.engine.Process(left + start, right ? right + start : nullptr, frames, nullptr);
        },
        [&](int note, double velocity) { mAudio.engine.NoteOn(note, velocity); },
        [&](int note) { mAudio.engine.NoteOff(note); });

    for (int k = 0; k < len; ++k) {
      outputs[0][pos + k] = left[k];
      outputs[1][pos + k] = right ? right[k] : left[k];
    }
    pos += len;
  }
}
