#pragma once
#include "FilterEngine/Flavor.h"

namespace fe {

// GATE: a two-pole low-pass played by strikes. Each strike starts an envelope that
// opens the cutoff by up to six octaves and, as TYPE rises, gates the output level.
class GateFilter final : public Flavor {
 public:
  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  void SetExtra(PParam p, double v) override;
  void Ping(double amount) override;
  const char* Name() const override { return "GATE"; }
  double DriveShape(double x) const override;
  bool CanSelfOscillate() const override { return false; }

  double s1 = 0, s2 = 0;
  double g = 0, gInc = 0;
  double damp = 0, dampInc = 0;
  double tail = 1;   // GATE TAIL, a multiplier of the decay time
  double shape = 0;  // GATE SHAPE: shortens attack and decay
  double env = 0;
  double strikeLevel = 0;
  double attackCoef = 0;
  double decayCoef = 0;
  bool attacking = false;

 private:
  struct Targets {
    double g, damp;
  };
  Targets ComputeTargets() const;
  void ComputeEnvelopeCoeffs();
  void AdvanceEnvelope();
};

}  // namespace fe
