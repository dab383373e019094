#include <algorithm>
#include <cmath>

#include "FilterEngine/FilterEngine.h"

namespace fe {

void FilterEngine::Process(float* left, float* right, int frames, const float* cutoffOctaves) {
  processingStarted = true;
  if (frames <= 0) return;
  if (!HasInstances()) {
    SilenceOutput(left, right, frames);
    return;
  }

  // One bad sample from a host would otherwise poison every filter state for good.
  for (int i = 0; i < frames; ++i) {
    if (!std::isfinite(left[i])) left[i] = 0.0f;
    if (right && !std::isfinite(right[i])) right[i] = 0.0f;
  }

  for (int pos = 0; pos < frames;) {
    const int n = NextSubBlockLength(frames - pos);
    float* subLeft = left + pos;
    float* subRight = right ? right + pos : nullptr;
    ProcessBlock(subLeft, subRight, n, cutoffOctaves ? cutoffOctaves + pos : nullptr);
    ApplyFadeGains(subLeft, subRight, n);
    AdvanceFades(n);
    pos += n;
  }
}

// Cuts sub-blocks at the ends of the ramps, starting a fade-out or a crossfade when a
// change is waiting. A fade-in always completes before the next fade-out starts.
int FilterEngine::NextSubBlockLength(int remaining) {
  int n = remaining;
  if (pendingOversample != oversample) {
    if (fadeOutLeft != 0) {
      n = std::min(remaining, fadeOutLeft);
    } else if (fadeInLeft == 0) {
      fadeOutLeft = fadeLen;
      n = std::min(remaining, fadeLen);
    }
  } else if (fadeOutLeft != 0) {
    n = std::min(remaining, fadeOutLeft);  // a withdrawn request still completes its fade
  } else if (xfadeLeft == 0 && pendingFlavor != flavor) {
    StartCrossfade();
  }
  if (xfadeLeft > 0) n = std::min(n, xfadeLeft);  // a crossfade ends on a sub-block boundary
  return std::min(n, static_cast<int>(maxBlock));
}

// The old flavour's instances keep running on copies of the main decimators and DC blockers,
// so its output continues exactly while the new flavour fades in.
void FilterEngine::StartCrossfade() {
  for (int c = 0; c < 2; ++c) {
    oldOversamplers[c].factor = oversamplers[c].factor;
    oldOversamplers[c].stageA = oversamplers[c].stageA;
    oldOversamplers[c].stageB = oversamplers[c].stageB;
    oldDcBlockers[c] = dcBlockers[c];
    oldActive[c] = active[c];
  }
  oldFlavor = flavor;
  SelectFlavor(pendingFlavor);
  // Hold the old flavour alone for half the latency, so that the new one enters when its
  // first filtered samples reach the output.
  xfadeLeft = LatencyOfFactor(oversamplers[0].factor) / 2 + xfadeLen;
}

void FilterEngine::ApplyFadeGains(float* left, float* right, int n) const {
  if (fadeOutLeft <= 0 && fadeInLeft <= 0) return;
  for (int i = 0; i < n; ++i) {
    const double gain = fadeOutLeft > 0 ? static_cast<double>(fadeOutLeft - 1 - i) / fadeLen
                                        : std::min(1.0, static_cast<double>(fadeLen - fadeInLeft + i + 1) / fadeLen);
    left[i] = static_cast<float>(left[i] * gain);
    if (right) right[i] = static_cast<float>(right[i] * gain);
  }
}

// At the silent point between fade-out and fade-in the factor and any flavour waiting with
// it switch together; the crossfade that may have been running is dropped.
void FilterEngine::AdvanceFades(int n) {
  if (fadeOutLeft > 0) {
    fadeOutLeft -= n;
    if (fadeOutLeft == 0) {
      xfadeLeft = 0;
      ApplyPendingSwitch();
      fadeInLeft = fadeLen;
    }
  } else if (fadeInLeft > 0) {
    fadeInLeft = std::max(0, fadeInLeft - n);
  }
}

void FilterEngine::ApplyPendingSwitch() {
  if (pendingOversample != oversample) {
    oversample = pendingOversample;
    ApplyQuality();
  }
  if (pendingFlavor != flavor) SelectFlavor(pendingFlavor);
}

void FilterEngine::SilenceOutput(float* left, float* right, int frames) const {
  std::fill(left, left + frames, 0.0f);
  if (right) std::fill(right, right + frames, 0.0f);
}

}  // namespace fe
