#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// CREAM: a four-stage ladder with a saturator at the input of every one-pole and linear
// resonance feedback strong enough to self-oscillate. TYPE morphs the four-pole low-pass
// through a four-pole band-pass to a four-pole high-pass.
class CreamFilter : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  const char* Name() const override;

  double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  double ratio0 = 1.0, ratio1 = 1.0, ratio2 = 1.0, ratio3 = 1.0;
  double g = 0.0, gInc = 0.0;
  double k = 0.0, kInc = 0.0;
  double mix0 = 0.0, mix1 = 0.0, mix2 = 0.0, mix3 = 0.0, mix4 = 1.0;

 private:
  double FeedbackTarget() const;
  void SetMixWeights();
};

}  // namespace fe
