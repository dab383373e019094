#pragma once
#include <tuple>

#include "FilterEngine/Flavor.h"

namespace fe {

// CHIP's coefficients at one control point, shared by both channels. They wait as targets
// until the hold ends.
struct ChipCoeffs {
  double g, damp, gain;
  double holdLen;  // samples between coefficient changes
};

// CHIP's state and held coefficients for one channel (T = double) or both side by side
// (T = LanePair). The hold counter counts in whole numbers held exactly in a double, so that a
// channel that rejoins after a mono run keeps its own count in its lane. TYPE comes in per
// sample, as the engine glides it.
template <class T>
struct ChipVoice {
  T s1 = 0.0, s2 = 0.0;
  T g = 0.1;     // in use, held between changes
  T damp = 1.4;  // in use, held between changes
  T gain = 1.0;  // in use, held between changes
  T gTarget = 0.1, dampTarget = 1.4, gainTarget = 1.0;
  T fmMemory = 0.0;  // damping times band-pass of the previous sample
  T holdCount = 0.0;
  T holdLen = 960.0;

  void Snap(const ChipCoeffs& c);
  void Retarget(const ChipCoeffs& c, int interval);
  T Step(T x, double type);
  auto Fields() {
    return std::tie(s1, s2, g, damp, gain, gTarget, dampTarget, gainTarget, fmMemory, holdCount, holdLen);
  }
};

// CHIP: a state-variable filter with a sound chip's manners: quantised cutoff and
// resonance, coefficients that change only fifty times a second, the band-pass
// bending its own cutoff, and TYPE walking a table of low/band/high-pass mixes.
class ChipFilter final : public Flavor, public ChipVoice<double> {
 public:
  using PairVoice = ChipVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x, type); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override { return "CHIP"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return false; }

  ChipCoeffs Coeffs() const;
};

}  // namespace fe
