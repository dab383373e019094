#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// WAH: a resonant band-pass whose frequency and width follow its own output level,
// blended with its low-pass (TYPE below 0.5) or high-pass (above 0.5).
class WahFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  const char* Name() const override { return "WAH"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return false; }

  double s1 = 0, s2 = 0;
  double g = 0, gInc = 0;
  double damp = 0, dampInc = 0;
  double gain = 0, gainInc = 0;
  double level = 0;  // envelope of the normalised band-pass output

 private:
  struct Targets {
    double g, damp, gain;
  };
  Targets ComputeTargets() const;
};

}  // namespace fe
