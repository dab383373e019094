#include "FilterEngine/flavors/GateFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {

GateFilter::Targets GateFilter::ComputeTargets() const {
  const double closedOctaves = 6 * (1 - env) * std::clamp(2 * (1 - type), 0.0, 1.0);
  const double f = std::max(20.0, cutoff * std::exp2(-closedOctaves));
  // A little extra resonance while the envelope is half open gives the strike its "tock".
  const double q = (1 + env * (1 - env)) * (0.5 + 3.5 * peak);
  return {Prewarp(f, fs), 1 / std::clamp(q, 0.5, 4.5)};
}

void GateFilter::ComputeEnvelopeCoeffs() {
  attackCoef = 1 - std::exp(-1 / ((1 - 0.85 * shape) * 0.0012 * fs));
  const double closed = (1 - env) * (1 - env);
  decayCoef = 1 - std::exp(-1 / (tail * (0.06 + 0.55 * (1 - shape) * closed) * fs));
}

void GateFilter::Reset() {
  attacking = false;
  s1 = s2 = 0;
  env = 0;
  strikeLevel = 0;
  const Targets t = ComputeTargets();
  g = t.g;
  damp = t.damp;
  gInc = dampInc = 0;
  ComputeEnvelopeCoeffs();
}

void GateFilter::UpdateCoeffs() {
  const Targets t = ComputeTargets();
  gInc = RampIncrement(g, t.g, coeffInterval);
  dampInc = RampIncrement(damp, t.damp, coeffInterval);
  ComputeEnvelopeCoeffs();
}

void GateFilter::SetExtra(PParam p, double v) {
  if (p == kGateTail) tail = std::clamp(v, 0.25, 4.0);
  if (p == kGateShape) shape = std::clamp(v, 0.0, 1.0);
}

void GateFilter::Ping(double amount) {
  strikeLevel = std::clamp(amount, 0.0, 1.0);
  attacking = true;
}

void GateFilter::AdvanceEnvelope() {
  if (attacking) {
    env += (strikeLevel - env) * attackCoef;
    // Also ends a strike softer than the running level: it takes over at once.
    if (strikeLevel - env < 1e-4) {
      env = strikeLevel;
      attacking = false;
    }
  } else {
    env -= decayCoef * env;
    if (env < 1e-6) env = 0;  // also keeps the tail out of subnormals
  }
}

double GateFilter::Process(double x) {
  AdvanceEnvelope();
  g += gInc;
  damp += dampInc;
  const double lp = SvfStep(x, g, damp, s1, s2).lp;
  env = std::clamp(env, 0.0, 1.0);
  const double gated = std::clamp(2 * type, 0.0, 1.0);
  return lp * ((1 - gated) + gated * env * (0.6 + 0.4 * env));
}

double GateFilter::DriveShape(double x) const { return PadeTanh(0.6 * x) / 0.6; }

}  // namespace fe
