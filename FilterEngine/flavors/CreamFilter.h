#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/flavors/LadderTaps.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// CREAM's coefficients at one control point, shared by both channels.
struct CreamCoeffs {
  double g;
  double k;
  LadderTaps mix;
};

// CREAM's state and ramped coefficients for one channel (T = double) or for both channels side
// by side (T = LanePair).
template <class T>
struct CreamVoice {
  T s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  T ratio0 = 1.0, ratio1 = 1.0, ratio2 = 1.0, ratio3 = 1.0;
  Ramp<T> g, k;
  LadderMix<T> mix;

  void Snap(const CreamCoeffs& c);
  void Retarget(const CreamCoeffs& c, int interval);
  T Step(T x);
  auto Fields() {
    return std::tuple_cat(
        std::tie(s1, s2, s3, s4, ratio0, ratio1, ratio2, ratio3, g.value, g.increment, k.value, k.increment),
        mix.Fields());
  }
};

// CREAM: a four-stage ladder with a saturator at the input of every one-pole and linear
// resonance feedback strong enough to self-oscillate. TYPE morphs the four-pole low-pass
// through a four-pole band-pass to a four-pole high-pass.
class CreamFilter : public Flavor, public CreamVoice<double> {
 public:
  using PairVoice = CreamVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override;

  CreamCoeffs Coeffs() const;

 private:
  double FeedbackTarget() const;
};

}  // namespace fe
