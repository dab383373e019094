#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// SAND: a two-pole state-variable filter whose integrators saturate through a slightly
// offset shaper, so it grits when driven. TYPE morphs low-pass -> band-reject -> high-pass.
class SandFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  const char* Name() const override { return "SAND"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return false; }

  double s1 = 0, s2 = 0;
  double r1 = 1, r2 = 1;
  double g = 0, gInc = 0;
  double damp = 0, dampInc = 0;

 private:
  struct Targets {
    double g, damp;
  };
  Targets ComputeTargets() const;
};

}  // namespace fe
