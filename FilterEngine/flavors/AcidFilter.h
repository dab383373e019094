#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// ACID's coefficients at one control point, shared by both channels.
struct AcidCoeffs {
  double g, k, hpG;
};

// ACID's state and ramped coefficients for one channel (T = double) or both side by side
// (T = LanePair).
template <class T>
struct AcidVoice {
  T s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  T fbNum = 1.0, fbDen = 1.0;  // the feedback shaper's linearised gain, fbNum / fbDen
  Ramp<T> g, k, hpG;
  T hp1 = 0.0, hp2 = 0.0;

  void Retarget(const AcidCoeffs& c, int interval);
  T Step(T x);
  auto Fields() {
    return std::tie(s1, s2, s3, s4, fbNum, fbDen, g.value, g.increment, k.value, k.increment, hpG.value, hpG.increment,
                    hp1, hp2);
  }
};

// ACID: a four-stage ladder whose neighbouring stages load each other, with a saturating
// input, a saturating resonance taken from the last two stages, and a two-pole high-pass
// after the ladder that TYPE moves from 20 Hz up to the cutoff. It never self-oscillates.
class AcidFilter final : public Flavor, public AcidVoice<double> {
 public:
  using PairVoice = AcidVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override { return "ACID"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return false; }

  AcidCoeffs Coeffs() const;
};

}  // namespace fe
