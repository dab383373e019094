#pragma once
#include <array>
#include <cstdint>
#include <iterator>

#include "FilterEngine/EngineParams.h"
#include "FilterEngine/Params.h"
#include "FilterEngine/oversampling/Oversampler.h"

namespace fe {

// The least oversampling factor each flavour runs at: CHAOS needs four times.
inline constexpr int32_t kMinOversample[] = {kMedFactor, kMedFactor, kMedFactor, kMedFactor, kMedFactor, kHighFactor,
                                             kMedFactor, kMedFactor, kMedFactor, kMedFactor, kMedFactor};
static_assert(std::size(kMinOversample) == kNumFlavors, "one factor per flavour");

// Parameters glided once per base-rate sample in the control rows, in parameter order.
constexpr bool IsSmoothedExtra(int param) { return kPSpecs[param].smoothing == PSmoothing::kExtra; }

template <class Pick>
constexpr int32_t CountParams(Pick pick) {
  int32_t count = 0;
  for (int param = 0; param < kNumParams; ++param) count += pick(param) ? 1 : 0;
  return count;
}

inline constexpr int32_t kNumSmoothed = CountParams(IsSmoothedExtra);
inline constexpr std::array<int32_t, kNumSmoothed> kSmoothedParams = [] {
  std::array<int32_t, kNumSmoothed> params{};
  int32_t slot = 0;
  for (int param = 0; param < kNumParams; ++param) {
    if (IsSmoothedExtra(param)) params[slot++] = param;
  }
  return params;
}();

// The smoothing slot of every parameter, -1 for one outside the control rows.
inline constexpr std::array<int32_t, kNumParams> kSlotOfParam = [] {
  std::array<int32_t, kNumParams> slots{};
  slots.fill(-1);
  for (int32_t slot = 0; slot < kNumSmoothed; ++slot) slots[kSmoothedParams[slot]] = slot;
  return slots;
}();

// The slot of a parameter the control rows must hold (one they do not fails to compile where a
// constant is asked for).
constexpr int32_t SmoothedSlotOf(PParam param) {
  if (kSlotOfParam[param] < 0) throw "not a smoothed parameter";
  return kSlotOfParam[param];
}

inline constexpr int32_t kPeakSlot = SmoothedSlotOf(kPeak);
// PEAK leads the table; the slots after it reach the flavours as extras.
static_assert(kPeakSlot == 0);
inline constexpr int32_t kFirstExtraSlot = kPeakSlot + 1;

// The control rows glide with one coefficient, so every row of the table states the same time.
inline constexpr double kControlRowGlideSeconds = kPSpecs[kPeak].glideSeconds;
constexpr bool ControlRowsShareOneGlide() {
  for (int32_t param : kSmoothedParams) {
    if (kPSpecs[param].glideSeconds != kControlRowGlideSeconds) return false;
  }
  return true;
}
static_assert(ControlRowsShareOneGlide(), "one glide time for the control rows");

// The slots of one role, in slot order.
template <PRole kRole, int32_t kCount>
constexpr std::array<int32_t, kCount> SlotsOf(PParam except) {
  std::array<int32_t, kCount> slots{};
  int32_t n = 0;
  for (int32_t slot = 0; slot < kNumSmoothed; ++slot) {
    const int32_t param = kSmoothedParams[slot];
    if (kPSpecs[param].role == kRole && param != except) slots[n++] = slot;
  }
  return slots;
}

constexpr int32_t CountSlotsOf(PRole role, PParam except) {
  return CountParams(
      [role, except](int param) { return IsSmoothedExtra(param) && kPSpecs[param].role == role && param != except; });
}

// The section cutoffs, smoothed in log2 Hz.
inline constexpr auto kCutoffSlots = SlotsOf<PRole::kCutoff, CountSlotsOf(PRole::kCutoff, kCutoff)>(kCutoff);
// The section resonances, which the performance layer pulls as it pulls PEAK.
inline constexpr auto kResonanceSlots = SlotsOf<PRole::kResonance, CountSlotsOf(PRole::kResonance, kPeak)>(kPeak);

// Frequencies glide in log2 Hz, so that a sweep sounds even across octaves.
inline constexpr std::array<bool, kNumSmoothed> kLog2Slots = [] {
  std::array<bool, kNumSmoothed> log2{};
  for (int32_t slot = 0; slot < kNumSmoothed; ++slot) {
    log2[slot] = kPSpecs[kSmoothedParams[slot]].role == PRole::kCutoff;
  }
  return log2;
}();
constexpr bool IsLog2Smoothed(int slot) { return kLog2Slots[slot]; }

// Samples between coefficient updates of the running flavours, and the shorter interval that
// keeps a fast LFO's sweep smooth.
inline constexpr int32_t kCoeffInterval = 8;
inline constexpr int32_t kFastLfoCoeffInterval = 2;

constexpr bool IsValidFlavor(int flavor) { return flavor >= 0 && flavor < kNumFlavors; }

constexpr int MinOversampleFor(int flavor) { return IsValidFlavor(flavor) ? kMinOversample[flavor] : kMedFactor; }

constexpr bool IsHighQuality(double processing) { return processing >= 0.5; }
constexpr int32_t RequestedFactor(bool highQuality) { return highQuality ? kHighFactor : kMedFactor; }
// The factor a flavour runs at: the one asked for, raised to the flavour's least.
constexpr int32_t RunningFactor(int flavor, int32_t requested) {
  return requested > MinOversampleFor(flavor) ? requested : MinOversampleFor(flavor);
}

// Delay of the oversampling chain in base-rate samples: every half-band filter delays by its
// centre tap at its own rate, once on the way up and once on the way down; x4's odd decimation
// phase lands on the whole sample before the half.
inline constexpr int kPassesPerStage = 2;  // up and down
inline constexpr int kLatencyX2 = kPassesPerStage * HalfBand::kCentre / kMedFactor;
inline constexpr int kLatencyX4 = kLatencyX2 + kPassesPerStage * HalfBand::kCentre / kHighFactor;
static_assert(kLatencyX2 == 31 && kLatencyX4 == 46, "the latencies hosts were told");
constexpr int LatencyOfFactor(int factor) { return factor == kHighFactor ? kLatencyX4 : kLatencyX2; }

// The latency the plug-in reports for a flavour and a PROCESSING setting.
constexpr int LatencyFor(int flavor, bool highQuality) {
  return LatencyOfFactor(RunningFactor(flavor, RequestedFactor(highQuality)));
}

}  // namespace fe
