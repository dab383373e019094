/*
 * Creates the engine's models and buffers, fits them to a sample rate and brings them to a settled
 * start. Init builds everything, then calls ApplyQuality for what depends on the oversampled rate
 * and Reset for glides and histories. Later switches reuse the same models: ApplyQuality prepares
 * them for another factor, and SelectFlavor makes another pair active. Both act at once, so during
 * playback their callers cover them with a fade or a crossfade.
 */
#include "FilterEngine/FilterEngine.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/Gain.h"
#include "FilterEngine/flavors/FlavorDispatch.h"
#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {

namespace {

int CoeffIntervalFor(int interval) { return interval < 2 ? 1 : interval; }

// The coefficient of a parameter's glide, stepping at `rate`.
double GlideCoef(PParam param, double rate) { return OnePoleCoef(kPSpecs[param].glideSeconds, rate); }

}  // namespace

FilterEngine::FilterEngine() { perf.Init(fs); }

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
  // NaN, infinite, zero and negative rates all fall back to 48000, since the glide coefficients
  // and fade lengths below derive from fs.
  fs = (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
  maxBlock = newMaxBlock >= 1 ? newMaxBlock : 64;

  for (int c = 0; c < kNumChannels; ++c) {
    inBuf[c].assign(maxBlock, 0.0);
    outBuf[c].assign(maxBlock, 0.0);
  }
  cutoffHz.assign(maxBlock, 0.0);
  controls.assign(static_cast<size_t>(kNumControls) * maxBlock, 0.0);

  cutoffLog2.coef = GlideCoef(kCutoff, fs);
  smoothed.coef = OnePoleCoef(kControlRowGlideSeconds, fs);
  driveState.coef = GlideCoef(kDrive, fs);
  mixState.coef = GlideCoef(kMix, fs);
  outGain.coef = GlideCoef(kOutput, fs);

  mod.SetRate(fs);
  mod.Reset();

  perf.Init(fs);
  perf.SetFlavor(std::clamp(flavor, 0, kNumFlavors - 1));

  // Only p returns to the table's defaults; flavor, cutoff, peak, type, drive and mix are separate
  // fields and keep what they hold.
  for (int i = 0; i < kNumParams; ++i) p[i] = kPSpecs[i].def;
  lastStrike = 0.0;
  pingHigh = false;
  interval = kCoeffInterval;

  oversample = RunningFactor(flavor, RequestedFactor(IsHighQuality(p[kProcessing])));

  SetModSource(p[kSource]);
  mod.SetMove(p[kMove]);
  mod.SetSpeed(p[kSpeed]);
  mod.SetKeyTrack(p[kKeyTrack]);
  mod.SetPingSense(p[kPingSense]);

  // The loop below destroys models from an earlier Init, so the pointers to them are dropped
  // first.
  active = {};
  oldActive = {};
  for (int i = 0; i < kNumFlavors; ++i) {
    for (int c = 0; c < kNumChannels; ++c) {
      instances[kNumChannels * i + c] = Make(i);
      Flavor& inst = *instances[kNumChannels * i + c];
      inst.SetChannel(c);
      inst.cutoff = cutoff;
      inst.peak = std::clamp(peak, 0.0, 1.0);
      inst.type = std::clamp(type, 0.0, 1.0);
      PushAllParams(inst);
    }
  }

  for (int i = 0; i < kNumFlavors; ++i) pairSteppers[i] = MakePairStepper(i);
  // Needs the models, and is slow enough to belong in Init: 33 steps of 1024 samples make 33,792
  // DriveShape calls per flavour.
  CalibrateDrive();
  // Comes before ApplyQuality, which reads the glide's value to set the active cutoffs.
  cutoffLog2.Snap(CutoffTargetLog2());

  for (int c = 0; c < kNumChannels; ++c) {
    SetUpOversampler(oversamplers[c]);
    SetUpOversampler(oldOversamplers[c]);
    active[c] = instances[kNumChannels * flavor + c].get();
  }
  // Sized for the highest factor, so a later quality change needs no allocation: a maxBlock of 512
  // gives 2 * 4 * 512 = 4096 values.
  oldWet.assign(static_cast<size_t>(kNumChannels * kHighFactor) * maxBlock, 0.0);
  oldOut.assign(static_cast<size_t>(kNumChannels) * maxBlock, 0.0);
  pairedOversampler.Init(maxBlock);

  // 10 ms for the crossfade and 5 ms for a fade, so 480 and 240 samples at 48 kHz. The minimum of
  // 1 keeps the fade gains from dividing by zero.
  xfadeLen = static_cast<int32_t>(std::max(1L, std::lround(0.01 * fs)));
  fadeLen = static_cast<int32_t>(std::max(1L, std::lround(0.005 * fs)));

  // With nothing pending, Reset sees no change of factor and skips ApplyQuality, hence the direct
  // call here.
  pendingFlavor = flavor;
  pendingOversample = oversample;
  ApplyQuality();
  Reset();
}

void FilterEngine::SetUpOversampler(Oversampler& os) const {
  os.Init(maxBlock);
  os.SetFactor(oversample);
}

void FilterEngine::CalibrateDrive() {
  for (int i = 0; i < kNumFlavors; ++i) drive::Calibrate(*instances[kNumChannels * i], driveGain[i]);
}

void FilterEngine::ApplyQuality() {
  if (!HasInstances()) return;
  const double osFs = oversample * fs;
  typeState.coef = GlideCoef(kType, osFs);
  twinTypeA.coef = GlideCoef(kTwinTypeA, osFs);
  twinTypeB.coef = GlideCoef(kTwinTypeB, osFs);
  active[0]->cutoff = active[1]->cutoff = std::exp2(cutoffLog2.value);

  // Idle flavours are prepared too, so SelectFlavor can switch to one without a rate change.
  for (auto& inst : instances) PrepareFlavor(*inst, osFs, CoeffIntervalFor(interval));

  for (int c = 0; c < kNumChannels; ++c) {
    oversamplers[c].SetFactor(oversample);
    oversamplers[c].Clear();

    dcBlockers[c].Clear();
    dcBlockers[c].r = DcBlocker::PoleAt(osFs);

    // Holds the dry signal back as long as the oversampling delays the wet one, 31 samples at x2
    // and 46 at x4, so the two line up in the mix.
    dryDelays[c].delay = LatencyOfFactor(oversample);
    dryDelays[c].Clear();
  }
}

void FilterEngine::Reset() {
  xfadeLeft = fadeOutLeft = fadeInLeft = 0;
  processingStarted = false;

  if (HasInstances()) {
    // Waiting switches take effect here without a fade. The glides still hold their old values at
    // this point; the loop further down gives the active models the settled ones.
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
    // The floor of 1 Hz keeps log2 finite and non-negative: 0 becomes 0, and 1024 becomes 10.
    smoothed.Snap(k, IsLog2Smoothed(k) ? std::log2(std::max(1.0, v)) : v);
  }

  if (HasInstances()) {
    for (int c = 0; c < kNumChannels; ++c) {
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

  ditherSeed = kDitherSeed;
  driveState.Snap(drive);
  mixState.Snap(mix);
  outGain.Snap(DbToGain(p[kOutput]));
  coefCounter = 0;
  wasMono = false;
  mod.Reset();
  perf.Reset();
}

// The id indexes instances as it is, so it must be a valid flavour. StartCrossfade saves the old
// pair before calling this, because active is overwritten.
void FilterEngine::SelectFlavor(int id) {
  flavor = id;
  perf.SetFlavor(std::clamp(id, 0, kNumFlavors - 1));
  for (int c = 0; c < kNumChannels; ++c) {
    Flavor& inst = *instances[kNumChannels * id + c];
    active[c] = &inst;
    inst.cutoff = std::exp2(cutoffLog2.value);
    inst.type = std::clamp(typeState.value, 0.0, 1.0);
    // Writes the knob targets, so it must precede the smoothed controls, which replace some of
    // them with the glides' present values. In the other order a knob still moving would jump to
    // its target.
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
  // Skips slot 0, PEAK, which the callers clamp and write to inst.peak themselves.
  for (int k = kFirstExtraSlot; k < kNumSmoothed; ++k) {
    const double v = IsLog2Smoothed(k) ? std::exp2(smoothed.value[k]) : smoothed.value[k];
    inst.SetExtra(static_cast<PParam>(kSmoothedParams[k]), v);
  }
  // The knob cutoff has its own glide outside the bank, so the loop does not cover it.
  inst.SetExtra(kCutoff, std::exp2(cutoffLog2.value));
}

// SetParams holds the cutoff within its row's range.
double FilterEngine::CutoffTargetLog2() const { return std::log2(cutoff); }

}  // namespace fe
