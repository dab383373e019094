#pragma once
#include <cstdint>

#include "FilterEngine/Flavor.h"

namespace fe {

// CHIP: a state-variable filter with a sound chip's manners: quantised cutoff and
// resonance, coefficients that change only fifty times a second, the band-pass
// bending its own cutoff, and TYPE walking a table of low/band/high-pass mixes.
class ChipFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  const char* Name() const override { return "CHIP"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return false; }

  double s1 = 0, s2 = 0;
  double g = 0.1;     // in use, held between changes
  double damp = 1.4;  // in use, held between changes
  double gTarget = 0.1;
  double dampTarget = 1.4;
  double fmMemory = 0;  // damping times band-pass of the previous sample
  double gain = 1;      // in use, held between changes
  double gainTarget = 1;
  int32_t holdCount = 0;
  int32_t holdLen = 960;

 private:
  void ComputeTargets();
};

}  // namespace fe
