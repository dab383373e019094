#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// WAH's coefficients at one control point, shared by both channels.
struct WahCoeffs {
  double g, damp, gain;
};

// WAH's state, ramps and level follower for one channel (T = double) or both side by side
// (T = LanePair). TYPE comes in per sample, as the engine glides it.
template <class T>
struct WahVoice {
  T s1 = 0.0, s2 = 0.0;
  Ramp<T> g, damp, gain;
  T level = 0.0;  // envelope of the normalised band-pass output

  void Retarget(const WahCoeffs& c, int interval);
  T Step(T x, double type);
  auto Fields() {
    return std::tie(s1, s2, g.value, g.increment, damp.value, damp.increment, gain.value, gain.increment, level);
  }
};

// WAH: a resonant band-pass whose frequency and width follow its own output level,
// blended with its low-pass (TYPE below 0.5) or high-pass (above 0.5).
class WahFilter final : public Flavor, public WahVoice<double> {
 public:
  using PairVoice = WahVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x, type); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override { return "WAH"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return false; }

  WahCoeffs Coeffs() const;
};

}  // namespace fe
