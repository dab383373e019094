#pragma once
#include <algorithm>

#include "FilterEngine/flavors/Flavor.h"

namespace fe {

// The stage in front of every flavour: DRIVE raises the level by up to kMaxGain into the
// flavour's own shaper (its DriveShape), and a gain calibrated per flavour and drive setting
// brings a sine back to the loudness it had undriven, so DRIVE adds grit without a jump in level.
// The shaper sees half the driven signal and its output is doubled back: small signals pass at
// unity while the shaper's knee sits twice as high.
namespace drive {

inline constexpr double kMaxGain = 32.0;
inline constexpr double kShaperInput = 0.5;
inline constexpr double kShaperOutput = 2.0;
// DRIVE is calibrated at this many evenly spaced points of its travel, both ends included.
inline constexpr int kSteps = 33;

using Calibration = double[kSteps];

// The level into the stage for DRIVE at `drive` (0..1).
inline double PreGain(double drive) { return 1.0 + (kMaxGain - 1.0) * drive; }

// A sample on its way into the shaper, and the shaper's output on its way to the flavour.
template <class T>
T ShaperInput(T x, double preGain) {
  return x * preGain * kShaperInput;
}
template <class T>
T ShaperOutput(T shaped, double gain) {
  return kShaperOutput * shaped * gain;
}

// The calibrated gain at `drive`, interpolated between the calibration's points.
inline double GainAt(const Calibration& gains, double drive) {
  constexpr int kLastStep = kSteps - 1;
  const double d = std::clamp(drive, 0.0, 1.0) * kLastStep;
  const int i = std::min(kLastStep - 1, static_cast<int>(d));
  return gains[i] + (gains[i + 1] - gains[i]) * (d - i);
}

// Measures how much `shaper` changes the level of a sine at every calibration point; it must
// leave the model untouched (DriveShape is const).
void Calibrate(const Flavor& shaper, Calibration& gains);

}  // namespace drive

}  // namespace fe
