#include "FilterEngine/DriveStage.h"

#include <cmath>
#include <numbers>

namespace fe::drive {

namespace {

constexpr double kCalibrationLevel = 0.25;  // peak of the calibration sine
constexpr double kCalibrationRms = kCalibrationLevel / std::numbers::sqrt2;
constexpr int kCalibrationLength = 1024;  // samples: one period of the sine
constexpr double kSilentRms = 1e-9;       // a shaper this quiet is left uncalibrated

}  // namespace

void Calibrate(const Flavor& shaper, Calibration& gains) {
  for (int j = 0; j < kSteps; ++j) {
    const double amplitude = ShaperInput(kCalibrationLevel, PreGain(j / static_cast<double>(kSteps - 1)));
    double sum = 0.0;
    for (int n = 0; n < kCalibrationLength; ++n) {
      const double s = shaper.DriveShape(amplitude * std::sin(2.0 * std::numbers::pi * n / kCalibrationLength));
      const double out = kShaperOutput * s;
      sum += out * out;
    }
    const double rms = std::sqrt(sum / kCalibrationLength);
    gains[j] = rms > kSilentRms ? kCalibrationRms / rms : 1.0;
  }
}

}  // namespace fe::drive
