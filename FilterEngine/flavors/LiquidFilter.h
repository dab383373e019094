#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/flavors/LadderTaps.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// LIQUID's coefficients at one control point, shared by both channels.
struct LiquidCoeffs {
  double g;
  double k;
  LadderTaps mix;
};

// LIQUID's state and ramped coefficients for one channel (T = double) or both side by side
// (T = LanePair).
template <class T>
struct LiquidVoice {
  T s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  T fbRatio = 1.0;
  Ramp<T> g, k;
  LadderMix<T> mix;

  void Retarget(const LiquidCoeffs& c, int interval);
  T Step(T x);
  auto Fields() {
    return std::tuple_cat(std::tie(s1, s2, s3, s4, fbRatio, g.value, g.increment, k.value, k.increment), mix.Fields());
  }
};

// LIQUID: a clean ladder of four linear one-poles with a saturating resonance feedback and
// an input gain that rises with the resonance. TYPE morphs the four-pole low-pass through
// a two-pole band-pass to a two-pole high-pass.
class LiquidFilter final : public Flavor, public LiquidVoice<double> {
 public:
  using PairVoice = LiquidVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override { return "LIQUID"; }

  LiquidCoeffs Coeffs() const;

 private:
  double KTarget() const;
};

}  // namespace fe
