#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/flavors/K35Section.h"

namespace fe {

// SCREAM's coefficients at one control point, shared by both channels: each section's
// prewarped corner and feedback amount.
struct ScreamCoeffs {
  double hpG, hpK, lpG, lpK;
};

// SCREAM's two sections for one channel (T = double) or both side by side (T = LanePair).
template <class T>
struct ScreamVoice {
  ScreamVoice() { hp.highpass = true; }
  K35SectionOf<T> hp{};
  K35SectionOf<T> lp{};
  // The high-pass section's solve for the coming sample, taken ahead of it: it follows every
  // change of the high-pass ramps and states.
  K35SolveOf<T> hpSolve{};

  void Retarget(const ScreamCoeffs& c, int interval);
  T Step(T x) { return HighPassIntoLowPass(hp, lp, hpSolve, x); }
  auto Fields() {
    return std::tuple_cat(hp.Fields(), lp.Fields(),
                          std::tie(hpSolve.G, hpSolve.o, hpSolve.k, hpSolve.inputGain, hpSolve.offset));
  }
};

// SCREAM: a high-pass K35 section followed by a low-pass one. In single mode CUTOFF, PEAK
// and TYPE steer both sections (low-pass -> band-pass -> high-pass); in dual mode each
// section has its own cutoff and resonance and cutoff modulation moves both in proportion.
class ScreamFilter final : public Flavor, public ScreamVoice<double> {
 public:
  using PairVoice = ScreamVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  void SetExtra(PParam p, double v) override;
  const char* Name() const override { return "SCREAM"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return true; }

  bool dual = false;
  double knobCutoff = 1200;
  double hpCutoff = 200;
  double lpCutoff = 2000;
  double hpRes = 0.35;
  double lpRes = 0.35;

  ScreamCoeffs Coeffs() const;

 private:
  // The corner frequency (Hz) and feedback amount a section is steered toward.
  struct SectionTarget {
    double freq, k;
  };
  SectionTarget HighPassTarget() const;
  SectionTarget LowPassTarget() const;
};

}  // namespace fe
