#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// CHAOS: a state-variable filter whose integrators clip hard and whose damping goes
// negative at high PEAK, so it screams and breaks into oscillation. CHAOS BITE lowers
// that threshold, deepens the negative damping and steepens the drive.
class ChaosFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  void SetExtra(PParam p, double v) override;
  const char* Name() const override { return "CHAOS"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return true; }
  int MinOversample() const override { return 4; }
  void OnCoeffInterval() override;

  double s1 = 0, r1 = 1;  // band-pass integrator and its linearised clipper ratio
  double s2 = 0, r2 = 1;  // low-pass integrator and its ratio
  double biteTarget = 0;
  double bite = 0;      // smoothed once per coefficient update
  double biteCoef = 1;  // per update, for a 5 ms time constant
  double dampMul = 1;
  double g = 0, gInc = 0;
  double k = 0, kInc = 0;  // damping, negative above the threshold
  double mix = 0, mixInc = 0;

 private:
  struct Targets {
    double g, k, mix;
  };
  Targets ComputeTargets() const;
};

}  // namespace fe
