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

  ApplyPendingSwitch();
  for (int pos = 0; pos < frames;) {
    const int n = std::min(frames - pos, static_cast<int>(maxBlock));
    ProcessBlock(left + pos, right ? right + pos : nullptr, n, cutoffOctaves ? cutoffOctaves + pos : nullptr);
    pos += n;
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
