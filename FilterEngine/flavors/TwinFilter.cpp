/*
 * Feeds one input to two state-variable filters in parallel and mixes their outputs. Coeffs fills
 * the same coefficient set in single and dual mode, so Step needs no knowledge of the mode. Each
 * filter's band-pass output is carried to the next sample, where it raises that filter's damping.
 */
#include "FilterEngine/flavors/TwinFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"

namespace fe {
namespace {

// Slightly negative at full resonance, so each filter can sing on its own.
double DampingFor(double res) { return 2 * (1 - 1.02 * std::sqrt(res)); }

// One state-variable step whose states are held to +-4: with negative damping the
// loop would otherwise grow without bound.
template <class T>
SvfOutputsOf<T> LimitedSvfStep(T x, T g, T d, T& s1, T& s2) {
  const SvfOutputsOf<T> o = SvfStep(x, g, d, s1, s2);
  // The outputs in o were taken before this limit, so clamping affects only the following samples.
  s1 = Clamp(s1, -4.0, 4.0);
  s2 = Clamp(s2, -4.0, 4.0);
  return o;
}

// At t = 0.25 the mix is all of lp and half of hp; at 0.5 both are at full level, which gives a
// band-reject, and at 1 only hp is left.
template <class T>
T LowToHigh(T t, T lp, T hp) {
  return Min(T(1.0), 2 * (1 - t)) * lp + Min(T(1.0), 2 * t) * hp;
}

}  // namespace

TwinCoeffs TwinFilter::Coeffs() const {
  double fA, fB;
  TwinCoeffs t{};
  if (dual) {
    // A cutoff modulated to twice the knob's value doubles both corners, keeping their ratio until
    // a clamp below is reached.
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
    // PEAK also pulls B away from A: one octave up at 0.4 and 2.5 octaves at 1.
    fB = cutoff * std::exp2(2.5 * peak);
    t.dampA = t.dampB = DampingFor(peak);
    t.typeA = t.typeB = type;
    t.balance = 0.5;
    t.spread = 0;
  }
  // In single mode B can overshoot: a 6000 Hz cutoff at full peak asks for about 33.9 kHz and is
  // held at 20 kHz.
  t.gA = Prewarp(std::clamp(fA, 20.0, 20000.0), fs);
  t.gB = Prewarp(std::clamp(fB, 20.0, 20000.0), fs);
  return t;
}

void TwinFilter::Reset() {
  s1A = s2A = s1B = s2B = 0;
  bpA = bpB = 0;
  SnapAll(Ramps(Coeffs()));
}

// Reset leaves this sign alone, so a channel keeps its side across resets.
void TwinFilter::SetChannel(int c) { spreadSign = c == 0 ? 1.0 : -1.0; }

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

template <class T>
T TwinVoice<T>::Step(T x) {
  const T gANow = gA.Step();
  const T gBNow = gB.Step();
  const T dampANow = dampA.Step();
  const T dampBNow = dampB.Step();
  // Damping grows with the band-pass level, which tames the self-oscillation.
  const T dA = dampANow + 0.25 * bpA * bpA;
  // Using the previous band-pass value keeps the damping known before the step. At full resonance
  // the base is -0.04, which a band-pass level of 0.4 cancels exactly.
  const T dB = dampBNow + 0.25 * bpB * bpB;
  const SvfOutputsOf<T> a = LimitedSvfStep(x, gANow, dA, s1A, s2A);
  const SvfOutputsOf<T> b = LimitedSvfStep(x, gBNow, dB, s1B, s2B);
  bpA = a.bp;
  bpB = b.bp;
  const T typeANow = curTypeA.Step();
  const T typeBNow = curTypeB.Step();
  const T balanceNow = curBalance.Step();
  const T tilt = spreadSign * spread.Step();
  const T outA = LowToHigh(typeANow, a.lp, a.hp);
  const T outB = LowToHigh(typeBNow, b.lp, b.hp);
  // With balance 0.5 and spread 0.5, the channel with sign +1 gets 0.75 A + 0.25 B and the other
  // 0.25 A + 0.75 B.
  return (1 + tilt) * (1 - balanceNow) * outA + (1 - tilt) * balanceNow * outB;
}

template struct TwinVoice<double>;
template struct TwinVoice<LanePair>;

}  // namespace fe
