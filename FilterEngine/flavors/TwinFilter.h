#pragma once
#include <cstdint>

#include "FilterEngine/Flavor.h"

namespace fe {

// TWIN: two state-variable filters, A and B, in parallel, mixed by a balance that
// the stereo spread tilts in opposite directions on the two channels.
class TwinFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  void SetChannel(int channel) override;
  void SetExtra(PParam p, double v) override;
  const char* Name() const override { return "TWIN"; }
  bool CanSelfOscillate() const override { return true; }

  int32_t channel = 0;
  double spreadParam = 0;
  double spread = 0, spreadInc = 0;
  bool dual = false;
  double knobCutoff = 1200;  // smoothed, unmodulated CUTOFF: dual mode follows its modulation
  double cutoffA = 600, cutoffB = 1800;
  double resA = 0.35, resB = 0.35;
  double typeA = 0, typeB = 0;
  double balance = 0.5;
  double dampB = 0, dampBInc = 0;
  double curTypeA = 0, curTypeAInc = 0;
  double curTypeB = 0, curTypeBInc = 0;
  double curBalance = 0, curBalanceInc = 0;
  double s1A = 0, s2A = 0, s1B = 0, s2B = 0;
  double bpA = 0, bpB = 0;  // band-pass outputs of the previous sample
  double gA = 0, gAInc = 0, gB = 0, gBInc = 0;
  double dampA = 0, dampAInc = 0;

 private:
  struct Targets {
    double gA, gB, dampA, dampB, typeA, typeB, balance, spread;
  };
  Targets ComputeTargets() const;
};

}  // namespace fe
