#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// ACID: a four-stage ladder whose neighbouring stages load each other, with a saturating
// input, a saturating resonance taken from the last two stages, and a two-pole high-pass
// after the ladder that TYPE moves from 20 Hz up to the cutoff. It never self-oscillates.
class AcidFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  const char* Name() const override { return "ACID"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return false; }

  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  double fbRatio = 1;
  double g = 0, gInc = 0;
  double k = 0, kInc = 0;
  double hpG = 0, hpGInc = 0;
  double hp1 = 0, hp2 = 0;

 private:
  struct Targets {
    double g, k, hpG;
  };
  Targets ComputeTargets() const;
};

}  // namespace fe
