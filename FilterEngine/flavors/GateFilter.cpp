#include "FilterEngine/flavors/GateFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"
#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {
namespace {

template <class T>
struct GateCoeffsOf {
  T g, damp;
  T attackCoef, decayCoef;
};

GateCoeffsOf<double> GateCoeffsAt(const GateControls& c, double env) {
  const double closedOctaves = 6 * (1 - env) * std::clamp(2 * (1 - c.type), 0.0, 1.0);
  const double f = std::max(20.0, c.cutoff * std::exp2(-closedOctaves));
  // A little extra resonance while the envelope is half open gives the strike its "tock".
  const double q = (1 + env * (1 - env)) * (0.5 + 3.5 * c.peak);
  const double attackCoef = OnePoleCoef((1 - 0.85 * c.shape) * 0.0012, c.fs);
  const double closed = (1 - env) * (1 - env);
  const double decayCoef = OnePoleCoef(c.tail * (0.06 + 0.55 * (1 - c.shape) * closed), c.fs);
  return {Prewarp(f, c.fs), 1 / std::clamp(q, 0.5, 4.5), attackCoef, decayCoef};
}

// Each channel's envelope is its own, so each lane takes the one-channel coefficients. Channels
// struck together carry the same envelope, and one computation then serves both.
GateCoeffsOf<LanePair> GateCoeffsAt(const GateControls& c, LanePair env) {
  const GateCoeffsOf<double> l = GateCoeffsAt(c, env.Left());
  if (env.Left() == env.Right()) return {l.g, l.damp, l.attackCoef, l.decayCoef};
  const GateCoeffsOf<double> r = GateCoeffsAt(c, env.Right());
  return {LanePair(l.g, r.g), LanePair(l.damp, r.damp), LanePair(l.attackCoef, r.attackCoef),
          LanePair(l.decayCoef, r.decayCoef)};
}

}  // namespace

void GateFilter::Reset() {
  attacking = 0;
  s1 = s2 = 0;
  env = 0;
  strikeLevel = 0;
  const GateCoeffsOf<double> c = GateCoeffsAt(Coeffs(), env);
  g.Snap(c.g);
  damp.Snap(c.damp);
  attackCoef = c.attackCoef;
  decayCoef = c.decayCoef;
}

template <class T>
void GateVoice<T>::Retarget(const GateControls& controls, int interval) {
  const GateCoeffsOf<T> c = GateCoeffsAt(controls, env);
  g.RampTo(c.g, interval);
  damp.RampTo(c.damp, interval);
  attackCoef = c.attackCoef;
  decayCoef = c.decayCoef;
}

void GateFilter::SetExtra(PParam p, double v) {
  if (p == kGateTail) tail = std::clamp(v, 0.25, 4.0);
  if (p == kGateShape) shape = std::clamp(v, 0.0, 1.0);
}

void GateFilter::Ping(double amount) {
  strikeLevel = std::clamp(amount, 0.0, 1.0);
  attacking = 1;
}

// A pair whose channels are in different phases takes both branches, each lane keeping its own.
template <class T>
void GateVoice<T>::AdvanceEnvelope() {
  const T decayed = env - decayCoef * env;
  // The floor also keeps the tail out of subnormals.
  const T settled = Select(decayed < kFlushLevel, T(0.0), decayed);
  const auto rising = attacking > 0.0;
  if (!Any(rising)) {
    env = settled;
    return;
  }
  const T risen = OnePole<T>{env, strikeLevel, attackCoef}.Step();
  // Also ends a strike softer than the running level: it takes over at once.
  const auto arrived = strikeLevel - risen < 1e-4;
  env = Select(rising, Select(arrived, strikeLevel, risen), settled);
  attacking = Select(rising && arrived, T(0.0), attacking);
}

template <class T>
T GateVoice<T>::Step(T x, double type) {
  AdvanceEnvelope();
  const T gNow = g.Step();
  const T dampNow = damp.Step();
  const T lp = SvfStep(x, gNow, dampNow, s1, s2).lp;
  env = Clamp(env, 0.0, 1.0);
  const double gated = std::clamp(2 * type, 0.0, 1.0);
  return lp * ((1 - gated) + gated * env * (0.6 + 0.4 * env));
}

template struct GateVoice<double>;
template struct GateVoice<LanePair>;

double GateFilter::DriveShape(double x) const { return PadeTanh(0.6 * x) / 0.6; }

LanePair GateFilter::DriveShapeOf(LanePair x) { return PadeTanh(0.6 * x) / 0.6; }

}  // namespace fe
