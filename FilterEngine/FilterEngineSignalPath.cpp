#include <algorithm>
#include <cmath>
#include <type_traits>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/XYTarget.h"
#include "FilterEngine/dsp/Gain.h"
#include "FilterEngine/dsp/Noise.h"
#include "FilterEngine/flavors/FlavorDispatch.h"
#include "FilterEngine/pairing/PairStepper.h"
#include "FilterEngine/pairing/PairedVoice.h"

namespace fe {

namespace {

constexpr double kLfoRateForFastUpdates = 200.0;  // Hz
constexpr double kMaxModOctaves = 10.0;
constexpr double kMinCutoffHz = 10.0;
constexpr double kMaxCutoffShare = 0.45;  // of the base rate
constexpr double kDitherLevel = 1e-5;

// Only TWIN smooths its two TYPE controls per sub-sample.
template <class F>
constexpr bool kSmoothsTwinTypes = std::is_same_v<F, TwinFilter>;

// A flavour that keeps the base SetExtra ignores every extra, so none need be computed for it.
template <class F>
constexpr bool kTakesExtras = !std::is_same_v<decltype(&F::SetExtra), decltype(&Flavor::SetExtra)>;

// The per-sample-smoothed extras and the knob cutoff of one row of controls, in the units the
// flavours take (Hz for the cutoffs), converted once per coefficient update for every instance.
struct Extras {
  double value[FilterEngine::kNumControls];
};

Extras ExtrasOf(const double* row) {
  Extras extras{};
  for (int i = kFirstExtraSlot; i < kNumSmoothed; ++i) extras.value[i] = IsLog2Smoothed(i) ? std::exp2(row[i]) : row[i];
  extras.value[kNumSmoothed] = std::exp2(row[kNumSmoothed]);
  return extras;
}

// The extras in order, then the knob cutoff.
template <class SetExtraFn>
void ForEachExtra(const Extras& extras, SetExtraFn&& setExtra) {
  for (int i = kFirstExtraSlot; i < kNumSmoothed; ++i)
    setExtra(static_cast<PParam>(kSmoothedParams[i]), extras.value[i]);
  setExtra(kCutoff, extras.value[kNumSmoothed]);
}

double NextDither(uint32_t& seed) { return NextUniform(seed) * kDitherLevel; }

}  // namespace

void FilterEngine::ProcessBlock(float* left, float* right, int frames, const float* cutoffOctaves) {
  WithFlavorClass(flavor, [&]<class F>() { ProcessImpl<F>(left, right, frames, cutoffOctaves); });
}

template <class F>
void FilterEngine::ProcessImpl(float* left, float* right, int frames, const float* cutoffOctaves) {
  const bool stereo = right != nullptr;
  const bool crossfading = xfadeLeft > 0;
  PrepareChannels(stereo, crossfading);
  const BlockTargets targets = ComputeControls(left, right, frames, cutoffOctaves);
  RunModels<F>(left, right, frames, targets, crossfading);
  DecimateAndMix(left, right, frames, targets, crossfading);
  if (xfadeLeft > 0) xfadeLeft = std::max(0, xfadeLeft - frames);
}

// Channel set-up: a right channel that rejoins after mono starts from rest.
void FilterEngine::PrepareChannels(bool stereo, bool crossfading) {
  if (stereo && wasMono) {
    active[1]->Reset();
    oversamplers[1].Clear();
    dcBlockers[1].Clear();
    dryDelays[1].Clear();
  }
  wasMono = !stereo;

  // A fast LFO needs the coefficients refreshed more often to stay smooth.
  const bool fastLfo = mod.Mode() == Modulator::kWave && mod.LfoHz() > kLfoRateForFastUpdates;
  const int wantedInterval = fastLfo ? kFastLfoCoeffInterval : kCoeffInterval;
  if (wantedInterval != interval) {
    interval = wantedInterval;
    for (int c = 0; c < 2; ++c) {
      active[c]->coeffInterval = interval;
      active[c]->OnCoeffInterval();
      if (crossfading) {
        oldActive[c]->coeffInterval = interval;
        oldActive[c]->OnCoeffInterval();
      }
    }
    coefCounter = 0;
  }
}

// Pass 1: controls, performance layer and modulation for every base-rate sample, so that
// a trigger anywhere in the sub-block reaches the instances before its first sample.
FilterEngine::BlockTargets FilterEngine::ComputeControls(const float* left, const float* right, int frames,
                                                         const float* cutoffOctaves) {
  const bool stereo = right != nullptr;
  double blockTargets[kNumSmoothed];
  for (int k = 0; k < kNumSmoothed; ++k) {
    const double v = p[kSmoothedParams[k]];
    blockTargets[k] = IsLog2Smoothed(k) ? std::log2(std::max(1.0, v)) : v;
  }
  cutoffLog2.target = CutoffTargetLog2();
  const bool perfIdle = perf.Idle();
  const double gateStrike = p[kGateStrike];
  const bool pingsOnTrigger = !(flavor == kFlavorComb && mod.Mode() == Modulator::kWave);
  const double maxCutoffHz = kMaxCutoffShare * fs;
  // The XY layer sweeps from the cutoff the pad moves: a dual section's, or the knob's.
  const XYTarget xy = XYTargetOf(flavor, [this](PParam param) { return p[param]; });
  const double* xyBase = xy.dual ? &smoothed.value[kSlotOfParam[xy.cutoff]] : &cutoffLog2.value;

  // The performance layer moves PEAK and the resonances away from these frame by frame.
  std::copy(std::begin(blockTargets), std::end(blockTargets), smoothed.target);

  for (int k = 0; k < frames; ++k) {
    cutoffLog2.Step();

    double modScale = 1.0;
    double perfOctaves = 0.0;
    if (!perfIdle) {
      double peakOut = p[kPeak];
      perfOctaves = perf.Next(*xyBase, p[kPeak], peakOut, modScale);
      smoothed.target[kPeakSlot] = peakOut;
      for (int slot : kResonanceSlots) smoothed.target[slot] = perf.PulledResonance(blockTargets[slot]);
    }

    double* row = &controls[static_cast<size_t>(k) * kNumControls];
    smoothed.Step();
    std::copy(std::begin(smoothed.value), std::end(smoothed.value), row);
    row[kNumSmoothed] = cutoffLog2.value;

    const double inL = left[k];
    double trigger = 0.0;
    const double modOctaves = mod.Next(inL, stereo ? static_cast<double>(right[k]) : inL, trigger);
    if (trigger > 0.0 && pingsOnTrigger) PingActive(std::clamp(gateStrike * trigger, 0.0, 1.0));

    double octaves = modOctaves * modScale + perfOctaves;
    if (cutoffOctaves && std::isfinite(cutoffOctaves[k])) octaves += cutoffOctaves[k];
    const double hz = std::exp2(std::clamp(octaves, -kMaxModOctaves, kMaxModOctaves) + cutoffLog2.value);
    cutoffHz[k] = std::clamp(hz, kMinCutoffHz, maxCutoffHz);
  }

  BlockTargets t;
  t.type = perfIdle ? type : perf.TypeTarget(type);
  t.twinA = perfIdle ? p[kTwinTypeA] : perf.TypeTarget(p[kTwinTypeA]);
  t.twinB = perfIdle ? p[kTwinTypeB] : perf.TypeTarget(p[kTwinTypeB]);
  t.mix = perfIdle ? mix : mix * (1.0 - perf.DryAmount());
  t.gain = DbToGain(p[kOutput]);
  return t;
}

// One block of the model pass, on the audio thread: the instances of the incoming flavour and,
// while crossfading, the outgoing one; the pair voices a stereo block steps them in; the glides
// and dither seeds the sub-samples advance. The glides start from the engine's states and
// StoreGlides hands them back for the next block.
template <class F>
struct FilterEngine::ModelBlock {
  FilterEngine& engine;
  const int frames;
  const int factor;
  const int channels;
  const int subSamples;
  const bool crossfading;
  const bool paired;
  const BlockTargets targets;
  const drive::Calibration* gains;
  const drive::Calibration* oldGains;
  F* inst[2];
  Flavor* old[2];
  double* up[2];
  double* oldWetOf[2];
  uint32_t seed[2];
  typename F::PairVoice pair;
  DcBlockerOf<LanePair> dcPair;
  PairStepper* oldPair = nullptr;
  DcBlockerOf<LanePair> oldDcPair;
  OnePole<double> drv, typeS, twinA, twinB;  // drive and TYPE glides
  int counter;                               // sub-samples since the last coefficient update

  [[gnu::always_inline]] ModelBlock(FilterEngine& e, bool stereo, int blockFrames, const BlockTargets& blockTargets,
                                    bool isCrossfading)
      : engine(e),
        frames(blockFrames),
        factor(e.oversamplers[0].factor),
        channels(stereo ? 2 : 1),
        subSamples(blockFrames * factor),
        crossfading(isCrossfading),
        paired(stereo && e.pairChannels),
        targets(blockTargets),
        gains(&e.driveGain[e.flavor]),
        oldGains(&e.driveGain[e.oldFlavor]),
        inst{static_cast<F*>(e.active[0]), static_cast<F*>(e.active[1])},
        old{isCrossfading ? e.oldActive[0] : nullptr, isCrossfading ? e.oldActive[1] : nullptr},
        up{e.oversamplers[0].buf.data(), e.oversamplers[1].buf.data()},
        oldWetOf{e.oldWet.data(), e.oldWet.data() + subSamples},
        // Each channel takes its own run of the dither sequence, the left channel's first, so a
        // mono and a stereo run draw the same values for the left channel.
        seed{e.ditherSeed, e.ditherSeed},
        drv(e.driveState),
        typeS(e.typeState),
        twinA(e.twinTypeA),
        twinB(e.twinTypeB),
        counter(e.coefCounter) {
    SkipUniform(seed[1], subSamples);
    drv.target = e.drive;
    typeS.target = blockTargets.type;
    twinA.target = blockTargets.twinA;
    twinB.target = blockTargets.twinB;
  }

  // A stereo run steps both channels in one LanePair; the instances hold the state again once
  // the block is done (Unzip).
  [[gnu::always_inline]] void Zip() {
    static_assert(HasPairVoice<F>, "every flavour steps a channel pair as one voice");
    if (paired) {
      ZipChannels(pair, *inst[0], *inst[1]);
      dcPair = ZipDcBlockers(engine.dcBlockers[0], engine.dcBlockers[1]);
    }
    // The outgoing flavour of a crossfade steps as a pair as well. A right channel that rejoined
    // during the crossfade may hold another TYPE until the next coefficient update; that block
    // runs its channels one at a time.
    if (crossfading && paired && old[0]->type == old[1]->type) {
      oldPair = engine.pairSteppers[engine.oldFlavor].get();
      oldPair->Zip(*old[0], *old[1]);
      oldDcPair = ZipDcBlockers(engine.oldDcBlockers[0], engine.oldDcBlockers[1]);
    }
  }

  [[gnu::always_inline]] void Unzip() {
    if (paired) {
      UnzipChannels(pair, *inst[0], *inst[1]);
      UnzipDcBlockers(dcPair, engine.dcBlockers[0], engine.dcBlockers[1]);
    }
    if (oldPair) {
      oldPair->Unzip();
      UnzipDcBlockers(oldDcPair, engine.oldDcBlockers[0], engine.oldDcBlockers[1]);
    }
  }

  [[gnu::always_inline]] void StoreGlides() {
    engine.driveState = drv;
    engine.typeState = typeS;
    engine.twinTypeA = twinA;
    engine.twinTypeB = twinB;
    engine.coefCounter = counter;
    // A mono run still uses up the right channel's share, keeping the sequence channel-blind.
    if (channels == 1) SkipUniform(seed[1], subSamples);
    engine.ditherSeed = seed[1];
  }

  // Compiled once for a channel pair and once channel by channel, so that neither carries the
  // other's branches per sub-sample.
  template <bool kPaired>
  [[gnu::always_inline]] void StepFrames() {
    for (int k = 0; k < frames; ++k) {
      drv.Step();
      const double g = drive::GainAt(*gains, drv.value);
      const double gOld = crossfading ? drive::GainAt(*oldGains, drv.value) : 0.0;
      const double preGain = drive::PreGain(drv.value);
      const double* row = &engine.controls[static_cast<size_t>(k) * kNumControls];

      for (int j = 0; j < factor; ++j) {
        const int s = k * factor + j;
        const double instType = GlideTypes();
        if (counter == 0) UpdateCoefficients<kPaired>(row, engine.cutoffHz[k], instType);
        if (++counter >= engine.interval) counter = 0;

        if constexpr (kPaired) {
          StepPair(s, drive::ShaperInput(LanePair(up[0][s], up[1][s]), preGain), g, gOld, instType);
        } else {
          StepChannels(s, preGain, g, gOld);
        }
      }
    }
  }

  // One sub-sample of the TYPE glides, handed to the instances; returns the instances' TYPE.
  [[gnu::always_inline]] double GlideTypes() {
    const double instType = std::clamp(typeS.Step(), 0.0, 1.0);
    if constexpr (kSmoothsTwinTypes<F>) {
      twinA.Step();
      twinB.Step();
    }
    for (int c = 0; c < channels; ++c) {
      inst[c]->type = instType;
      if constexpr (kSmoothsTwinTypes<F>) {
        inst[c]->F::SetExtra(kTwinTypeA, twinA.value);
        inst[c]->F::SetExtra(kTwinTypeB, twinB.value);
      }
    }
    return instType;
  }

  // Both flavours take this frame's controls and compute new coefficients.
  template <bool kPaired>
  [[gnu::always_inline]] void UpdateCoefficients(const double* row, double cutoff, double instType) {
    const double instPeak = std::clamp(row[kPeakSlot], 0.0, 1.0);
    const Extras extras = kTakesExtras<F> || crossfading ? ExtrasOf(row) : Extras{};
    for (int c = 0; c < channels; ++c) {
      F& model = *inst[c];
      model.peak = instPeak;
      if constexpr (kTakesExtras<F>) {
        ForEachExtra(extras, [&model](PParam param, double v) { model.F::SetExtra(param, v); });
      }
      model.cutoff = cutoff;
      // Both channels see the same controls, so the left one's coefficients serve both.
      if constexpr (!kPaired) {
        model.F::UpdateCoeffs();
      } else if constexpr (requires { model.F::AdvanceControls(); }) {
        model.F::AdvanceControls();
        if (c == 1) pair.Retarget(F::PairCoeffs(*inst[0], *inst[1]), model.coeffInterval);
      } else if (c == 0) {
        pair.Retarget(model.F::Coeffs(), model.coeffInterval);
      }
      if (Flavor* o = old[c]) {
        o->type = instType;
        o->peak = instPeak;
        ForEachExtra(extras, [o](PParam param, double v) { o->SetExtra(param, v); });
        o->cutoff = cutoff;
        if (!oldPair) o->UpdateCoeffs();
      }
    }
    if (oldPair) oldPair->Retarget();
  }

  // One sub-sample of both channels in one LanePair; the outgoing flavour steps beside it.
  [[gnu::always_inline]] void StepPair(int s, LanePair x, double g, double gOld, double instType) {
    const double ditherLeft = NextDither(seed[0]);
    const double ditherRight = NextDither(seed[1]);
    const LanePair in =
        drive::ShaperOutput(PairDriveShape(*inst[0], *inst[1], x), g) + LanePair(ditherLeft, ditherRight);
    LanePair y;
    if constexpr (requires { pair.Step(in, instType); }) {
      y = pair.Step(in, instType);
    } else {
      y = pair.Step(in);
    }
    const LanePair out = dcPair.Process(y);
    up[0][s] = out.Left();
    up[1][s] = out.Right();
    if (oldPair) {
      const LanePair oldOut = oldDcPair.Process(oldPair->Step(x, gOld, LanePair(ditherLeft, ditherRight)));
      oldWetOf[0][s] = oldOut.Left();
      oldWetOf[1][s] = oldOut.Right();
    } else if (crossfading) {
      oldWetOf[0][s] = StepOld(0, x.Left(), gOld, ditherLeft);
      oldWetOf[1][s] = StepOld(1, x.Right(), gOld, ditherRight);
    }
  }

  // One sub-sample channel by channel, the outgoing flavour too: it steps as a pair only in
  // paired blocks.
  [[gnu::always_inline]] void StepChannels(int s, double preGain, double g, double gOld) {
    for (int c = 0; c < channels; ++c) {
      F& model = *inst[c];
      const double x = drive::ShaperInput(up[c][s], preGain);
      const double dither = NextDither(seed[c]);
      up[c][s] =
          engine.dcBlockers[c].Process(model.F::Process(drive::ShaperOutput(model.F::DriveShape(x), g) + dither));
      if (old[c]) oldWetOf[c][s] = StepOld(c, x, gOld, dither);
    }
  }

  [[gnu::always_inline]] double StepOld(int c, double x, double gOld, double dither) {
    return engine.oldDcBlockers[c].Process(old[c]->Process(drive::ShaperOutput(old[c]->DriveShape(x), gOld) + dither));
  }
};

// Pass 2: up-sampling, then both channels step through one control trajectory with the same
// coefficient-update instants: a stereo block as one pair voice in LanePair arithmetic, a mono
// block (or any block with pairChannels off) channel by channel. The wet sub-samples stay in
// the oversamplers' buffers (the old flavour's in oldWet) for the last pass.
template <class F>
void FilterEngine::RunModels(const float* left, const float* right, int frames, const BlockTargets& targets,
                             bool crossfading) {
  UpSample(left, right, frames);
  ModelBlock<F> block(*this, right != nullptr, frames, targets, crossfading);
  block.Zip();
  if (block.paired) {
    block.template StepFrames<true>();
  } else {
    block.template StepFrames<false>();
  }
  block.Unzip();
  block.StoreGlides();
}

void FilterEngine::UpSample(const float* left, const float* right, int frames) {
  const bool stereo = right != nullptr;
  const int channels = stereo ? 2 : 1;
  for (int c = 0; c < channels; ++c) {
    const float* io = c == 0 ? left : right;
    double* in = inBuf[c].data();
    for (int i = 0; i < frames; ++i) in[i] = io[i];
  }
  if (stereo && pairChannels) {
    pairedOversampler.Up(oversamplers[0], oversamplers[1], inBuf[0].data(), inBuf[1].data(), frames);
  } else {
    for (int c = 0; c < channels; ++c) oversamplers[c].Up(inBuf[c].data(), frames);
  }
}

// Pass 3: decimation, crossfade and the latency-aligned dry/wet mix, per channel; both channels
// start from the same stored mix and gain states.
void FilterEngine::DecimateAndMix(float* left, float* right, int frames, const BlockTargets& targets,
                                  bool crossfading) {
  const bool stereo = right != nullptr;
  const int channels = stereo ? 2 : 1;
  const int subSamples = frames * oversamplers[0].factor;
  double* wetOf[2] = {outBuf[0].data(), outBuf[1].data()};
  double* oldWetOf[2] = {oldWet.data(), oldWet.data() + subSamples};
  double* oldOutOf[2] = {oldOut.data(), oldOut.data() + maxBlock};
  if (stereo && pairChannels) {
    pairedOversampler.Down(oversamplers[0], oversamplers[1], oversamplers[0].buf.data(), oversamplers[1].buf.data(),
                           frames, wetOf[0], wetOf[1]);
    if (crossfading) {
      pairedOversampler.Down(oldOversamplers[0], oldOversamplers[1], oldWetOf[0], oldWetOf[1], frames, oldOutOf[0],
                             oldOutOf[1]);
    }
  } else {
    for (int c = 0; c < channels; ++c) {
      oversamplers[c].Down(oversamplers[c].buf.data(), frames, wetOf[c]);
      if (crossfading) oldOversamplers[c].Down(oldWetOf[c], frames, oldOutOf[c]);
    }
  }

  mixState.target = targets.mix;
  outGain.target = targets.gain;
  const OnePole<double> startMix = mixState, startGain = outGain;
  for (int c = 0; c < channels; ++c) {
    float* io = c == 0 ? left : right;
    double* wet = wetOf[c];
    if (crossfading) {
      const double* oldOutput = oldOutOf[c];
      for (int i = 0; i < frames; ++i) {
        const double w = std::clamp(static_cast<double>(xfadeLen - xfadeLeft + 1 + i) / xfadeLen, 0.0, 1.0);
        wet[i] = wet[i] * w + oldOutput[i] * (1.0 - w);
      }
    }

    const double* in = inBuf[c].data();
    DryDelay& dry = dryDelays[c];
    OnePole<double> mixS = startMix, gain = startGain;
    for (int i = 0; i < frames; ++i) {
      gain.Step();
      mixS.Step();
      const double delayed = dry.Push(in[i]);
      io[i] = static_cast<float>((wet[i] * mixS.value + delayed * (1.0 - mixS.value)) * gain.value);
    }
    mixState = mixS;
    outGain = gain;
  }
}

}  // namespace fe
