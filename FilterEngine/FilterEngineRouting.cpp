#include <algorithm>
#include <cmath>

#include "FilterEngine/FilterEngine.h"

namespace fe {

namespace {

// A non-finite value would pass any clamp and poison every filter state, so it is refused.
double FiniteOr(double value, double previous) { return std::isfinite(value) ? value : previous; }

}  // namespace

void FilterEngine::SetParam(PParam param, double value) {
  if (param < 0 || param >= kNumParams || !std::isfinite(value)) return;
  const double v = std::clamp(value, kPSpecs[param].min, kPSpecs[param].max);
  p[param] = v;

  // The record starts from the newest request, so several changes in one block build on
  // each other rather than on the flavour that still runs.
  EngineParams record = CoreSettings();
  record.flavor = pendingFlavor;
  record.oversample = RequestedFactor(IsHighQuality(p[kProcessing]));

  switch (param) {
    case kFlavor:
      record.flavor = static_cast<int32_t>(std::lround(v));
      SetParams(record);
      break;
    case kCutoff:
      record.cutoff = v;
      SetParams(record);
      break;
    case kPeak:
      record.peak = v;
      SetParams(record);
      break;
    case kType:
      record.type = v;
      SetParams(record);
      break;
    case kDrive:
      record.drive = v;
      SetParams(record);
      break;
    case kMix:
      record.mix = v;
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
      mod.SetMove(std::clamp(v, -1.0, 1.0));
      break;
    case kSpeed:
      mod.SetSpeed(std::clamp(v, 0.0, 1.0));
      break;
    case kKeyTrack:
      mod.SetKeyTrack(std::clamp(v, 0.0, 1.0));
      break;
    case kPingSense:
      mod.SetPingSense(std::clamp(v, 0.0, 1.0));
      break;
    case kPing:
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

  cutoff = std::clamp(FiniteOr(params.cutoff, cutoff), 20.0, 20000.0);
  peak = std::clamp(FiniteOr(params.peak, peak), 0.0, 1.0);
  type = std::clamp(FiniteOr(params.type, type), 0.0, 1.0);
  drive = std::clamp(FiniteOr(params.drive, drive), 0.0, 1.0);
  mix = std::clamp(FiniteOr(params.mix, mix), 0.0, 1.0);

  // Only an explicit request for 4 reads back as PROCESSING on; any other request runs at 2.
  p[kProcessing] = highQuality ? 1.0 : 0.0;
  p[kFlavor] = id;
  p[kCutoff] = cutoff;
  p[kPeak] = peak;
  p[kType] = type;
  p[kDrive] = drive;
  p[kMix] = mix;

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
  if (flavor == kFlavorGate) {
    PingActive(std::clamp(p[kGateStrike] * velocity, 0.0, 1.0));
    return;
  }
  perf.Strike(velocity);
}

void FilterEngine::CommitXY() {
  perf.CommitXY();

  cutoffLog2.Snap(CutoffTargetLog2());
  for (int k : kCutoffSlots) smoothed.Snap(k, std::log2(std::max(1.0, p[kSmoothedParams[k]])));

  for (int k : {kPeakSlot, kResonanceSlots[0], kResonanceSlots[1], kResonanceSlots[2], kResonanceSlots[3]}) {
    smoothed.Snap(k, perf.PulledResonance(p[kSmoothedParams[k]]));
  }
}

void FilterEngine::SetTempo(double tempo) { perf.SetTempo(tempo); }

void FilterEngine::NoteOn(int note, double velocity) { mod.NoteOn(note, velocity); }

void FilterEngine::NoteOff(int note) { mod.NoteOff(note); }

void FilterEngine::SetModSource(double v) { mod.SetMode(static_cast<int32_t>(std::clamp(std::lround(v), 0L, 2L))); }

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
