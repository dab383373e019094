#pragma once
#include "FilterEngine/Flavor.h"
#include "FilterEngine/K35Section.h"

namespace fe {

// SCREAM: a high-pass K35 section followed by a low-pass one. In single mode CUTOFF, PEAK
// and TYPE steer both sections (low-pass -> band-pass -> high-pass); in dual mode each
// section has its own cutoff and resonance and cutoff modulation moves both in proportion.
class ScreamFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  void SetExtra(PParam p, double v) override;
  const char* Name() const override { return "SCREAM"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return true; }

  bool dual = false;
  double knobCutoff = 1200;
  double hpCutoff = 200;
  double lpCutoff = 2000;
  double hpRes = 0.35;
  double lpRes = 0.35;
  K35Section hp{};
  K35Section lp{};

 private:
  // The corner frequency (Hz) and feedback amount a section is steered toward.
  struct SectionTarget {
    double freq, k;
  };
  SectionTarget HighPassTarget() const;
  SectionTarget LowPassTarget() const;
};

}  // namespace fe
