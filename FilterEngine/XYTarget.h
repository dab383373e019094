#pragma once
#include "FilterEngine/Params.h"

namespace fe {

// What the XY pad moves for a flavour: a dual TWIN or SCREAM moves its first section, and a
// commit takes its partner along at the same ratio; every other flavour moves CUTOFF and PEAK.
struct XYTarget {
  PParam cutoff;
  PParam resonance;
  bool dual;
  PParam partnerCutoff;  // of a dual target
  PParam partnerResonance;
};

// A switch reads as on past half way, as the flavours read their DUAL switches.
constexpr bool IsSwitchOn(double value) { return value > 0.5; }

// The pad's target for `flavor`, with `valueOf(param)` giving the parameters as they stand.
template <class ValueOf>
constexpr XYTarget XYTargetOf(int flavor, ValueOf&& valueOf) {
  if (flavor == kFlavorTwin && IsSwitchOn(valueOf(kTwinDual))) {
    return {kTwinCutoffA, kTwinResA, true, kTwinCutoffB, kTwinResB};
  }
  if (flavor == kFlavorScream && IsSwitchOn(valueOf(kScreamDual))) {
    return {kScreamLpCutoff, kScreamLpRes, true, kScreamHpCutoff, kScreamHpRes};
  }
  return {kCutoff, kPeak, false, kCutoff, kPeak};
}

}  // namespace fe
