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
    kPeak,           kTwinCutoffA,    kTwinCutoffB, kTwinResA,    kTwinResB, kTwinBalance, kStereoSpread,
    kScreamHpCutoff, kScreamLpCutoff, kScreamHpRes, kScreamLpRes, kGateTail, kGateShape};

// The smoothing slot of a parameter in kSmoothedParams (a parameter not listed fails to compile
// where a constant is asked for).
constexpr int32_t SmoothedSlotOf(PParam param) {
  for (int32_t slot = 0; slot < kNumSmoothed; ++slot) {
    if (kSmoothedParams[slot] == param) return slot;
  }
  throw "not a smoothed parameter";
}

inline constexpr int32_t kPeakSlot = SmoothedSlotOf(kPeak);
// PEAK leads the table; the slots after it reach the flavours as extras.
static_assert(kPeakSlot == 0);
inline constexpr int32_t kFirstExtraSlot = kPeakSlot + 1;
inline constexpr int32_t kTwinCutoffASlot = SmoothedSlotOf(kTwinCutoffA);
inline constexpr int32_t kScreamLpCutoffSlot = SmoothedSlotOf(kScreamLpCutoff);
// The section cutoffs, smoothed in log2 Hz.
inline constexpr int32_t kCutoffSlots[] = {kTwinCutoffASlot, SmoothedSlotOf(kTwinCutoffB),
                                           SmoothedSlotOf(kScreamHpCutoff), kScreamLpCutoffSlot};
// The section resonances, which the performance layer moves like PEAK.
inline constexpr int32_t kResonanceSlots[] = {SmoothedSlotOf(kTwinResA), SmoothedSlotOf(kTwinResB),
                                              SmoothedSlotOf(kScreamHpRes), SmoothedSlotOf(kScreamLpRes)};

// Frequencies glide in log2 Hz, so that a sweep sounds even across octaves.
constexpr bool IsLog2Smoothed(int slot) {
  for (int32_t cutoffSlot : kCutoffSlots) {
    if (slot == cutoffSlot) return true;
  }
  return false;
}

// Samples between coefficient updates of the running flavours, and the shorter interval that
// keeps a fast LFO's sweep smooth.
inline constexpr int32_t kCoeffInterval = 8;
inline constexpr int32_t kFastLfoCoeffInterval = 2;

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
