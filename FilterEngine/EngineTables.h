#pragma once
#include <cstdint>

#include "FilterEngine/Params.h"

namespace fe {

// The least oversampling factor each flavour runs at: CHAOS needs four times.
inline constexpr int32_t kMinOversample[kNumFlavors] = {2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2};

// Parameters smoothed once per base-rate sample, in the order of the smoothing states.
// Slot 0 (PEAK) becomes the flavour's `peak`; the others reach it through SetExtra.
inline constexpr int32_t kNumSmoothed = 13;
inline constexpr int32_t kSmoothedParams[kNumSmoothed] = {
    kPeak,     kTwinCutoffA,    kTwinCutoffB,    kTwinResA,    kTwinResB,    kTwinBalance, kStereoSpread,
    kScreamHpCutoff, kScreamLpCutoff, kScreamHpRes, kScreamLpRes, kGateTail, kGateShape};

// Frequencies glide in log2 Hz, so that a sweep sounds even across octaves.
constexpr bool IsLog2Smoothed(int slot) { return slot == 1 || slot == 2 || slot == 7 || slot == 8; }

constexpr bool IsValidFlavor(int flavor) { return flavor >= 0 && flavor < kNumFlavors; }

constexpr int MinOversampleFor(int flavor) { return IsValidFlavor(flavor) ? kMinOversample[flavor] : 2; }

// Delay of the oversampling chain in base-rate samples for a running factor.
constexpr int LatencyOfFactor(int factor) { return factor == 4 ? 46 : factor == 2 ? 31 : 0; }

// The latency the plug-in reports for a flavour and a PROCESSING setting.
constexpr int LatencyFor(int flavor, bool highQuality) {
  const int wanted = highQuality ? 4 : 2;
  const int minimum = MinOversampleFor(flavor);
  return LatencyOfFactor(wanted > minimum ? wanted : minimum);
}

}  // namespace fe
