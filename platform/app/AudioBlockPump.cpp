/*
 * Cuts each device buffer into client blocks, with queued MIDI handed over before each one, and
 * applies a requested fade to the whole buffer once the client has filled it. From the next buffer
 * on, the output is silence and the client is no longer called.
 */
#include "platform/app/AudioBlockPump.h"

#include <algorithm>

namespace iplug {

void AudioBlockPump::Process(const double* in, int inputs, double* out, int outputs, int frames) {
  if (mFade.load() == kFaded) {
    std::fill(out, out + static_cast<long>(outputs) * frames, 0.0);
    return;
  }
  for (int pos = 0; pos < frames; pos += kBlock) {
    const int n = std::min(kBlock, frames - pos);
    DeliverMidi();
    double* inPtrs[kChannels];
    double* outPtrs[kChannels];
    for (int c = 0; c < kChannels; ++c) {
      // The plug-in reads its first input even on an output-only stream.
      inPtrs[c] = c < inputs && in ? const_cast<double*>(in) + static_cast<long>(c) * frames + pos : mSilence.data();
      outPtrs[c] = c < outputs ? out + static_cast<long>(c) * frames + pos : mDiscard.data();
    }
    mClient.ProcessAudio(inPtrs, outPtrs, n);
  }
  if (mFade.load() == kFadeRequested) FadeOut(out, outputs, frames);
}

void AudioBlockPump::DeliverMidi() {
  RawMidi message;
  for (int i = 0; i < kMidiPerBlock && mMidi.Pop(message); ++i) mClient.ProcessMidi(message);
}

void AudioBlockPump::FadeOut(double* out, int outputs, int frames) {
  for (int c = 0; c < outputs; ++c) {
    double* channel = out + static_cast<long>(c) * frames;
    // The gain reaches exactly 0 on the last frame: over 4 frames it is 0.75, 0.5, 0.25, 0.
    for (int i = 0; i < frames; ++i) channel[i] *= 1.0 - static_cast<double>(i + 1) / frames;
  }
  mFade.store(kFaded);
}

}  // namespace iplug
