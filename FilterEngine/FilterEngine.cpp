#include "FilterEngine/FilterEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FilterEngine/flavors/FlavorDispatch.h"
#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {

namespace {

constexpr double kLog2Of10Hz = 3.321928094887362;
constexpr double kUndrivenSineRms = 0.17677669529663687;  // 0.25 / sqrt(2)
constexpr int kCalibrationLength = 1024;

int CoeffIntervalFor(int interval) { return interval < 2 ? 1 : interval; }

}  // namespace

FilterEngine::FilterEngine() {
  for (int c = 0; c < 2; ++c) oversamplers[c].factor = oldOversamplers[c].factor = 2;
  perf.Init(48000.0);
}

std::unique_ptr<Flavor> FilterEngine::Make(int id) {
  std::unique_ptr<Flavor> inst =
      WithFlavorClass(id, []<class F>() -> std::unique_ptr<Flavor> { return std::make_unique<F>(); });
  inst->coeffInterval = kCoeffInterval;
  inst->fs = 96000.0;
  inst->cutoff = 1000.0;
  inst->peak = 0.0;
  inst->type = 0.0;
  return inst;
}

void FilterEngine::Init(double sampleRate, int newMaxBlock) {
  fs = (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
  maxBlock = newMaxBlock >= 1 ? newMaxBlock : 64;

  for (int c = 0; c < 2; ++c) {
    inBuf[c].assign(maxBlock, 0.0);
    outBuf[c].assign(maxBlock, 0.0);
  }
  cutoffHz.assign(maxBlock, 0.0);
  controls.assign(static_cast<size_t>(kNumControls) * maxBlock, 0.0);

  cutoffLog2.coef = OnePoleCoef(0.005, fs);
  const double controlCoef = OnePoleCoef(0.01, fs);
  smoothed.coef = driveState.coef = mixState.coef = outGain.coef = controlCoef;

  mod.SetRate(fs);
  mod.Reset();

  perf.Init(fs);
  perf.SetFlavor(std::clamp(flavor, 0, kNumFlavors - 1));

  for (int i = 0; i < kNumParams; ++i) p[i] = kPSpecs[i].def;
  lastStrike = 0.0;
  pingHigh = false;
  interval = kCoeffInterval;

  oversample = RunningFactor(flavor, RequestedFactor(IsHighQuality(p[kProcessing])));

  SetModSource(p[kSource]);
  mod.SetMove(std::clamp(p[kMove], -1.0, 1.0));
  mod.SetSpeed(std::clamp(p[kSpeed], 0.0, 1.0));
  mod.SetKeyTrack(std::clamp(p[kKeyTrack], 0.0, 1.0));
  mod.SetPingSense(std::clamp(p[kPingSense], 0.0, 1.0));

  active = {};
  oldActive = {};
  for (int i = 0; i < kNumFlavors; ++i) {
    for (int c = 0; c < 2; ++c) {
      instances[2 * i + c] = Make(i);
      Flavor& inst = *instances[2 * i + c];
      inst.SetChannel(c);
      inst.cutoff = cutoff;
      inst.peak = std::clamp(peak, 0.0, 1.0);
      inst.type = std::clamp(type, 0.0, 1.0);
      PushAllParams(inst);
    }
  }

  for (int i = 0; i < kNumFlavors; ++i) pairSteppers[i] = MakePairStepper(i);
  CalibrateDrive();
  cutoffLog2.Snap(CutoffTargetLog2());

  for (int c = 0; c < 2; ++c) {
    SetUpOversampler(oversamplers[c]);
    SetUpOversampler(oldOversamplers[c]);
    active[c] = instances[2 * flavor + c].get();
  }
  oldWet.assign(static_cast<size_t>(8) * maxBlock, 0.0);  // four sub-samples per frame, per channel
  oldOut.assign(static_cast<size_t>(2) * maxBlock, 0.0);
  pairedOversampler.Init(maxBlock);

  xfadeLen = static_cast<int32_t>(std::max(1L, std::lround(0.01 * fs)));
  fadeLen = static_cast<int32_t>(std::max(1L, std::lround(0.005 * fs)));

  pendingFlavor = flavor;
  pendingOversample = oversample;
  ApplyQuality();
  Reset();
}

void FilterEngine::SetUpOversampler(Oversampler& os) const {
  os.Init(maxBlock);
  os.factor = oversample;
  os.stageA.oddPhase = os.factor == kHighFactor;
  os.stageB.oddPhase = 0;
}

// Measures how much each flavour's drive shaper changes the level of a sine at every drive
// step, so that turning DRIVE adds grit without a jump in loudness.
void FilterEngine::CalibrateDrive() {
  for (int i = 0; i < kNumFlavors; ++i) {
    const Flavor& shaper = *instances[2 * i];
    for (int j = 0; j < kDriveSteps; ++j) {
      const double amplitude = 0.25 * (1.0 + (j / 32.0) * 31.0) * 0.5;
      double sum = 0.0;
      for (int n = 0; n < kCalibrationLength; ++n) {
        const double s = shaper.DriveShape(amplitude * std::sin(2.0 * std::numbers::pi * n / kCalibrationLength));
        sum += (2.0 * s) * (2.0 * s);
      }
      const double rms = std::sqrt(sum / kCalibrationLength);
      driveGain[i][j] = rms > 1e-9 ? kUndrivenSineRms / rms : 1.0;
    }
  }
}

void FilterEngine::ApplyQuality() {
  if (!HasInstances()) return;
  const double osFs = oversample * fs;
  typeState.coef = twinTypeA.coef = twinTypeB.coef = OnePoleCoef(0.01, osFs);
  active[0]->cutoff = active[1]->cutoff = std::exp2(cutoffLog2.value);

  for (auto& inst : instances) PrepareFlavor(*inst, osFs, CoeffIntervalFor(interval));

  const int factor = oversample;
  for (int c = 0; c < 2; ++c) {
    Oversampler& os = oversamplers[c];
    os.factor = factor;
    os.stageA.oddPhase = factor == kHighFactor;
    os.stageB.oddPhase = 0;
    os.Clear();

    dcBlockers[c].Clear();
    dcBlockers[c].r = std::clamp(1.0 - 16.0 * std::numbers::pi / osFs, 0.0, 0.999999);

    dryDelays[c].delay = LatencyOfFactor(factor);
    dryDelays[c].Clear();
  }
}

void FilterEngine::Reset() {
  xfadeLeft = fadeOutLeft = fadeInLeft = 0;
  processingStarted = false;

  if (HasInstances()) {
    if (pendingOversample != oversample) {
      oversample = pendingOversample;
      ApplyQuality();
    }
    if (pendingFlavor != flavor) SelectFlavor(pendingFlavor);
  }

  typeState.Snap(type);
  twinTypeA.Snap(p[kTwinTypeA]);
  twinTypeB.Snap(p[kTwinTypeB]);
  cutoffLog2.Snap(CutoffTargetLog2());
  for (int k = 0; k < kNumSmoothed; ++k) {
    const double v = p[kSmoothedParams[k]];
    smoothed.Snap(k, IsLog2Smoothed(k) ? std::log2(std::max(1.0, v)) : v);
  }

  if (HasInstances()) {
    for (int c = 0; c < 2; ++c) {
      Flavor& inst = *active[c];
      inst.peak = std::clamp(smoothed.value[kPeakSlot], 0.0, 1.0);
      PushSmoothedControls(inst);
      inst.cutoff = cutoff;
      inst.type = std::clamp(typeState.value, 0.0, 1.0);
      inst.SetExtra(kTwinTypeA, twinTypeA.value);
      inst.SetExtra(kTwinTypeB, twinTypeB.value);
      inst.Reset();

      oversamplers[c].Clear();
      dcBlockers[c].Clear();
      dryDelays[c].Clear();
    }
  }

  ditherSeed = 0x6A3F1D27u;
  driveState.Snap(drive);
  mixState.Snap(mix);
  outGain.Snap(std::pow(10.0, p[kOutput] / 20.0));
  coefCounter = 0;
  wasMono = false;
  mod.Reset();
  perf.Reset();
}

void FilterEngine::SelectFlavor(int id) {
  flavor = id;
  perf.SetFlavor(std::clamp(id, 0, kNumFlavors - 1));
  for (int c = 0; c < 2; ++c) {
    Flavor& inst = *instances[2 * id + c];
    active[c] = &inst;
    inst.cutoff = std::exp2(cutoffLog2.value);
    inst.type = std::clamp(typeState.value, 0.0, 1.0);
    PushAllParams(inst);
    inst.peak = std::clamp(smoothed.value[kPeakSlot], 0.0, 1.0);
    PushSmoothedControls(inst);
    inst.SetExtra(kTwinTypeA, twinTypeA.value);
    inst.SetExtra(kTwinTypeB, twinTypeB.value);
    inst.coeffInterval = CoeffIntervalFor(interval);
    inst.OnCoeffInterval();
    inst.Reset();
  }
}

void FilterEngine::PushAllParams(Flavor& inst) const {
  for (int j = 0; j < kNumParams; ++j) inst.SetExtra(static_cast<PParam>(j), p[j]);
}

// The per-sample-smoothed extras and the knob cutoff, from the smoothing states.
void FilterEngine::PushSmoothedControls(Flavor& inst) const {
  for (int k = kFirstExtraSlot; k < kNumSmoothed; ++k) {
    const double v = IsLog2Smoothed(k) ? std::exp2(smoothed.value[k]) : smoothed.value[k];
    inst.SetExtra(static_cast<PParam>(kSmoothedParams[k]), v);
  }
  inst.SetExtra(kCutoff, std::exp2(cutoffLog2.value));
}

double FilterEngine::CutoffTargetLog2() const {
  return cutoff < 10.0 ? kLog2Of10Hz : std::log2(std::min(20000.0, cutoff));
}

}  // namespace fe
