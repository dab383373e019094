#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"
#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {

// CHAOS's coefficients at one control point, for one channel or both side by side: each
// channel smooths CHAOS BITE itself, and a channel that rejoins after a mono run starts its
// smoothing from rest, so the two may differ.
template <class T>
struct ChaosCoeffsOf {
  T g, k, mix;
};
using ChaosCoeffs = ChaosCoeffsOf<double>;

// CHAOS's state and ramped coefficients for one channel (T = double) or both side by side
// (T = LanePair).
template <class T>
struct ChaosVoice {
  T s1 = 0.0, r1 = 1.0;  // band-pass integrator and its linearised clipper ratio
  // Low-pass integrator s2 = s2Early + lpNum / root and its ratio r2Num / root.
  T s2Early = 0.0, lpNum = 0.0, r2Num = 1.0, root = 1.0;
  T dampMul = 1.0;
  Ramp<T> g;
  Ramp<T> k;  // damping, negative above the threshold
  Ramp<T> mix;

  void Retarget(const ChaosCoeffsOf<T>& c, int interval);
  T Step(T x);
  auto Fields() {
    return std::tie(s1, r1, s2Early, lpNum, r2Num, root, dampMul, g.value, g.increment, k.value, k.increment, mix.value,
                    mix.increment);
  }
};

// CHAOS: a state-variable filter whose integrators clip hard and whose damping goes
// negative at high PEAK, so it screams and breaks into oscillation. CHAOS BITE lowers
// that threshold, deepens the negative damping and steepens the drive.
class ChaosFilter final : public Flavor, public ChaosVoice<double> {
 public:
  using PairVoice = ChaosVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x); }
  void UpdateCoeffs() override {
    AdvanceControls();
    Retarget(Coeffs(), coeffInterval);
  }
  void SetExtra(PParam p, double v) override;
  const char* Name() const override { return "CHAOS"; }
  double DriveShape(double x) const override;
  // On the left instance, with the right one beside it.
  LanePair DriveShapeOf(const ChaosFilter& right, LanePair x) const;
  bool CanSelfOscillate() const override { return true; }
  void OnCoeffInterval() override;

  // One step of CHAOS BITE's smoothing, taken at every coefficient update.
  void AdvanceControls() { bite.Step(); }
  ChaosCoeffs Coeffs() const;
  static ChaosCoeffsOf<LanePair> PairCoeffs(const ChaosFilter& left, const ChaosFilter& right);

  OnePole<double> bite{0.0, 0.0, 1.0};  // stepped once per coefficient update, for a 5 ms time constant
};

}  // namespace fe
