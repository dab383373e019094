#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// SAND's coefficients at one control point, shared by both channels.
struct SandCoeffs {
  double g, damp;
};

// SAND's state and ramps for one channel (T = double) or both side by side (T = LanePair).
// TYPE comes in per sample, as the engine glides it.
template <class T>
struct SandVoice {
  T s1 = 0.0, s2 = 0.0;
  T r1 = 1.0, r2 = 1.0;
  Ramp<T> g, damp;

  void Retarget(const SandCoeffs& c, int interval);
  T Step(T x, double type);
  auto Fields() { return std::tie(s1, s2, r1, r2, g.value, g.increment, damp.value, damp.increment); }
};

// SAND: a two-pole state-variable filter whose integrators saturate through a slightly
// offset shaper, so it grits when driven. TYPE morphs low-pass -> band-reject -> high-pass.
class SandFilter final : public Flavor, public SandVoice<double> {
 public:
  using PairVoice = SandVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x, type); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override { return "SAND"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return false; }

  SandCoeffs Coeffs() const;
};

}  // namespace fe
