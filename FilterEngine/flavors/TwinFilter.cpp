#include "FilterEngine/flavors/TwinFilter.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

// Slightly negative at full resonance, so each filter can sing on its own.
double DampingFor(double res) { return 2 * (1 - 1.02 * std::sqrt(res)); }

// One state-variable step whose states are held to +-4: with negative damping the
// loop would otherwise grow without bound.
SvfOutputs LimitedSvfStep(double x, double g, double d, double& s1, double& s2) {
  const SvfOutputs o = SvfStep(x, g, d, s1, s2);
  s1 = std::clamp(s1, -4.0, 4.0);
  s2 = std::clamp(s2, -4.0, 4.0);
  return o;
}

double LowToHigh(double t, double lp, double hp) { return std::min(1.0, 2 * (1 - t)) * lp + std::min(1.0, 2 * t) * hp; }

}  // namespace

TwinFilter::Targets TwinFilter::ComputeTargets() const {
  double fA, fB;
  Targets t{};
  if (dual) {
    const double follow = cutoff / std::max(knobCutoff, 20.0);
    fA = cutoffA * follow;
    fB = cutoffB * follow;
    t.dampA = DampingFor(resA);
    t.dampB = DampingFor(resB);
    t.typeA = typeA;
    t.typeB = typeB;
    t.balance = balance;
    t.spread = spreadParam;
  } else {
    fA = cutoff;
    fB = cutoff * std::exp2(2.5 * peak);
    t.dampA = t.dampB = DampingFor(peak);
    t.typeA = t.typeB = type;
    t.balance = 0.5;
    t.spread = 0;
  }
  t.gA = Prewarp(std::clamp(fA, 20.0, 20000.0), fs);
  t.gB = Prewarp(std::clamp(fB, 20.0, 20000.0), fs);
  return t;
}

void TwinFilter::Reset() {
  s1A = s2A = s1B = s2B = 0;
  bpA = bpB = 0;
  const Targets t = ComputeTargets();
  gA = t.gA;
  gB = t.gB;
  dampA = t.dampA;
  dampB = t.dampB;
  curTypeA = t.typeA;
  curTypeB = t.typeB;
  curBalance = t.balance;
  spread = t.spread;
  gAInc = gBInc = dampAInc = dampBInc = 0;
  curTypeAInc = curTypeBInc = curBalanceInc = spreadInc = 0;
}

void TwinFilter::UpdateCoeffs() {
  const Targets t = ComputeTargets();
  gAInc = RampIncrement(gA, t.gA, coeffInterval);
  gBInc = RampIncrement(gB, t.gB, coeffInterval);
  dampAInc = RampIncrement(dampA, t.dampA, coeffInterval);
  dampBInc = RampIncrement(dampB, t.dampB, coeffInterval);
  curTypeAInc = RampIncrement(curTypeA, t.typeA, coeffInterval);
  curTypeBInc = RampIncrement(curTypeB, t.typeB, coeffInterval);
  curBalanceInc = RampIncrement(curBalance, t.balance, coeffInterval);
  spreadInc = RampIncrement(spread, t.spread, coeffInterval);
}

void TwinFilter::SetChannel(int c) { channel = c; }

void TwinFilter::SetExtra(PParam p, double v) {
  switch (p) {
    case kCutoff:
      knobCutoff = v;
      break;
    case kTwinDual:
      dual = v > 0.5;
      break;
    case kTwinCutoffA:
      cutoffA = v;
      break;
    case kTwinCutoffB:
      cutoffB = v;
      break;
    case kTwinResA:
      resA = v;
      break;
    case kTwinResB:
      resB = v;
      break;
    case kTwinTypeA:
      typeA = v;
      break;
    case kTwinTypeB:
      typeB = v;
      break;
    case kTwinBalance:
      balance = v;
      break;
    case kStereoSpread:
      spreadParam = v;
      break;
    default:
      break;
  }
}

double TwinFilter::Process(double x) {
  gA += gAInc;
  gB += gBInc;
  dampA += dampAInc;
  dampB += dampBInc;
  // Damping grows with the band-pass level, which tames the self-oscillation.
  const double dA = dampA + 0.25 * bpA * bpA;
  const double dB = dampB + 0.25 * bpB * bpB;
  const SvfOutputs a = LimitedSvfStep(x, gA, dA, s1A, s2A);
  const SvfOutputs b = LimitedSvfStep(x, gB, dB, s1B, s2B);
  bpA = a.bp;
  bpB = b.bp;
  curTypeA += curTypeAInc;
  curTypeB += curTypeBInc;
  curBalance += curBalanceInc;
  spread += spreadInc;
  const double outA = LowToHigh(curTypeA, a.lp, a.hp);
  const double outB = LowToHigh(curTypeB, b.lp, b.hp);
  const double tilt = channel == 0 ? spread : -spread;
  return (1 + tilt) * (1 - curBalance) * outA + (1 - tilt) * curBalance * outB;
}

}  // namespace fe
