#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// LIQUID: a clean ladder of four linear one-poles with a saturating resonance feedback and
// an input gain that rises with the resonance. TYPE morphs the four-pole low-pass through
// a two-pole band-pass to a two-pole high-pass.
class LiquidFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  const char* Name() const override { return "LIQUID"; }

  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  double fbRatio = 1;
  double g = 0, gInc = 0;
  double k = 0, kInc = 0;
  double mix0 = 0, mix1 = 0, mix2 = 0, mix3 = 0, mix4 = 1;

 private:
  double KTarget() const;
  void SetMixWeights();
};

}  // namespace fe
