/*
 * Control side of the engine: a parameter change is clamped, stored in the mirror p and then
 * routed by kind. Core settings, flavour and quality go through SetParams as one record, while the
 * other cases go to the modulator, the performance layer or the active instances. SetParams
 * applies values at once but may leave a flavour or oversampling change pending. Notes, pings and
 * strikes are forwarded directly.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "FilterEngine/FilterEngine.h"

namespace fe {

namespace {

// A non-finite value would pass any clamp and poison every filter state, so it is refused.
double FiniteOr(double value, double previous) { return std::isfinite(value) ? value : previous; }

// The core settings that are plain values, and the field of the record each one sets.
constexpr std::pair<PParam, double EngineParams::*> kCoreValues[] = {
    {kCutoff, &EngineParams::cutoff}, {kPeak, &EngineParams::peak}, {kType, &EngineParams::type},
    {kDrive, &EngineParams::drive},   {kMix, &EngineParams::mix},
};

}  // namespace

// An unknown index or a non-finite value returns before p is touched, so the previous setting
// stays in force.
void FilterEngine::SetParam(PParam param, double value) {
  if (param < 0 || param >= kNumParams || !std::isfinite(value)) return;
  const double v = ClampToRange(param, value);
  p[param] = v;

  // The record starts from the newest request, so several changes in one block build on
  // each other rather than on the flavour that still runs.
  EngineParams record = CoreSettings();
  record.flavor = pendingFlavor;
  record.oversample = RequestedFactor(IsHighQuality(p[kProcessing]));
  for (const auto& [core, field] : kCoreValues) {
    if (param == core) {
      record.*field = v;
      SetParams(record);
      return;
    }
  }

  switch (param) {
    case kFlavor:
      record.flavor = static_cast<int32_t>(std::lround(v));
      SetParams(record);
      break;
    case kProcessing:
      record.oversample = RequestedFactor(IsHighQuality(v));
      SetParams(record);
      break;
    case kSource:
      SetModSource(v);
      break;
    case kMove:
      mod.SetMove(v);
      break;
    case kSpeed:
      mod.SetSpeed(v);
      break;
    case kKeyTrack:
      mod.SetKeyTrack(v);
      break;
    case kPingSense:
      mod.SetPingSense(v);
      break;
    case kPing:
      // Fires on the rising edge only: the values 0.2, 0.7, 0.9, 0.3, 0.6 ping at 0.7 and at 0.6.
      // pingHigh must be updated after the test, or no edge would be seen.
      if (v >= 0.5 && !pingHigh) Ping(1.0);
      pingHigh = v >= 0.5;
      break;
    case kTwinDual:
    case kTwinTypeA:
    case kTwinTypeB:
    case kTwinLink:
    case kScreamDual:
    case kGateStrike:
    case kOutput:
    case kChaosBite:
      SetExtraOnActive(param, v);
      break;
    case kPerfXY:
    case kPerfX:
    case kPerfY:
    case kPerfWah:
    case kPerfWahPos:
    case kPerfKill:
    case kPerfRise:
    case kPerfDry:
      perf.Set(param, v);
      break;
    case kPerfStrike:
      // A strike needs a return to exactly zero first: 0, 0.4, 0.9, 0, 0.5 strikes with 0.4 and
      // 0.5, and the move to 0.9 is ignored.
      if (v > 0.0 && lastStrike == 0.0) Strike(v);
      lastStrike = v;
      break;
    default:
      break;  // smoothed per sample from the mirror
  }
}

void FilterEngine::SetParams(const EngineParams& params) {
  const int id = IsValidFlavor(params.flavor) ? params.flavor : kFlavorCream;
  const bool highQuality = params.oversample == kHighFactor;
  const int factor = RunningFactor(id, RequestedFactor(highQuality));
  pendingFlavor = id;
  pendingOversample = factor;

  // A non-finite field keeps the engine's current value, so one bad entry does not discard the
  // rest of the record.
  cutoff = ClampToRange(kCutoff, FiniteOr(params.cutoff, cutoff));
  peak = ClampToRange(kPeak, FiniteOr(params.peak, peak));
  type = ClampToRange(kType, FiniteOr(params.type, type));
  drive = ClampToRange(kDrive, FiniteOr(params.drive, drive));
  mix = ClampToRange(kMix, FiniteOr(params.mix, mix));

  // Only an explicit request for 4 reads back as PROCESSING on; any other request runs at 2.
  p[kProcessing] = highQuality ? 1.0 : 0.0;
  p[kFlavor] = id;
  p[kCutoff] = cutoff;
  p[kPeak] = peak;
  p[kType] = type;
  p[kDrive] = drive;
  p[kMix] = mix;

  // Without instances, or once processing has started, the change stops here: the pending fields
  // and p already hold the request while flavor and oversample keep their running values.
  if (!HasInstances() || processingStarted) return;
  if (factor != oversample) {
    oversample = factor;
    ApplyQuality();
  }
  if (id != flavor) SelectFlavor(id);
}

void FilterEngine::Ping(double amount) {
  if (!std::isfinite(amount)) return;
  PingActive(std::clamp(p[kGateStrike] * amount, 0.0, 1.0));
}

void FilterEngine::Strike(double velocity) {
  if (!std::isfinite(velocity)) return;
  // Tests the running flavour, not the pending one, because PingActive reaches the instances that
  // sound now.
  if (flavor == kFlavorGate) {
    PingActive(std::clamp(p[kGateStrike] * velocity, 0.0, 1.0));
    return;
  }
  perf.Strike(velocity);
}

void FilterEngine::CommitXY() {
  perf.CommitXY();

  // Snapping puts the smoothers on their new values without a glide. The floor of 1 Hz gives a
  // log2 of 0, where a cutoff of 0 would give minus infinity.
  cutoffLog2.Snap(CutoffTargetLog2());
  for (int k : kCutoffSlots) smoothed.Snap(k, std::log2(std::max(1.0, p[kSmoothedParams[k]])));

  for (int k : {kPeakSlot, kResonanceSlots[0], kResonanceSlots[1], kResonanceSlots[2], kResonanceSlots[3]}) {
    smoothed.Snap(k, perf.PulledResonance(p[kSmoothedParams[k]]));
  }
}

void FilterEngine::SetTempo(double tempo) { perf.SetTempo(tempo); }

void FilterEngine::NoteOn(int note, double velocity) { mod.NoteOn(note, velocity); }

void FilterEngine::NoteOff(int note) { mod.NoteOff(note); }

void FilterEngine::SetModSource(double v) {
  // The bounds are long because std::clamp needs one type and lround returns long.
  mod.SetMode(static_cast<int32_t>(std::clamp(std::lround(v), 0L, long{kNumSources - 1})));
}

void FilterEngine::SetExtraOnActive(PParam param, double v) {
  for (Flavor* inst : active) {
    if (inst) inst->SetExtra(param, v);
  }
}

void FilterEngine::PingActive(double amount) {
  for (Flavor* inst : active) {
    if (inst) inst->Ping(amount);
  }
}

}  // namespace fe
