#pragma once
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// The controls GATE's coefficients come from at one control point, shared by both channels.
// The coefficients also follow each channel's own envelope, so the voice completes them.
struct GateControls {
  double fs, cutoff, peak, type;
  double tail, shape;
};

// GATE's state, ramps and strike envelope for one channel (T = double) or both side by side
// (T = LanePair). TYPE comes in per sample, as the engine glides it.
template <class T>
struct GateVoice {
  T s1 = 0.0, s2 = 0.0;
  Ramp<T> g, damp;
  T env = 0.0;
  T strikeLevel = 0.0;
  T attacking = 0.0;  // 1 while a strike is rising toward its level, else 0
  T attackCoef = 0.0;
  T decayCoef = 0.0;

  void Retarget(const GateControls& c, int interval);
  T Step(T x, double type);
  auto Fields() {
    return std::tie(s1, s2, g.value, g.increment, damp.value, damp.increment, env, strikeLevel, attacking, attackCoef,
                    decayCoef);
  }

 private:
  void AdvanceEnvelope();
};

// GATE: a two-pole low-pass played by strikes. Each strike starts an envelope that
// opens the cutoff by up to six octaves and, as TYPE rises, gates the output level.
class GateFilter final : public Flavor, public GateVoice<double> {
 public:
  using PairVoice = GateVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x, type); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  void SetExtra(PParam p, double v) override;
  void Ping(double amount) override;
  const char* Name() const override { return "GATE"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return false; }

  GateControls Coeffs() const { return {fs, cutoff, peak, type, tail, shape}; }

  double tail = 1;   // GATE TAIL, a multiplier of the decay time
  double shape = 0;  // GATE SHAPE: shortens attack and decay
};

}  // namespace fe
