#include <algorithm>
#include <cmath>
#include <type_traits>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/FlavorDispatch.h"

namespace fe {

namespace {

constexpr double kLfoRateForFastUpdates = 200.0;  // Hz
constexpr double kMaxModOctaves = 10.0;
constexpr double kMinCutoffHz = 10.0;
constexpr double kMaxCutoffShare = 0.45;          // of the base rate
constexpr double kDitherScale = 1.0 / 8388608.0;  // 2^-23
constexpr double kDitherLevel = 1e-5;

// Only TWIN smooths its two TYPE controls per sub-sample.
template <class F>
constexpr bool kSmoothsTwinTypes = std::is_same_v<F, TwinFilter>;

// A flavour that keeps the base SetExtra ignores every extra, so none need be computed for it.
template <class F>
constexpr bool kTakesExtras = !std::is_same_v<decltype(&F::SetExtra), decltype(&Flavor::SetExtra)>;

// The per-sample-smoothed extras and then the knob cutoff, from one row of controls.
template <class SetExtraFn>
void ForEachExtra(const double* row, SetExtraFn&& setExtra) {
  for (int i = 1; i < kNumSmoothed; ++i) {
    setExtra(static_cast<PParam>(kSmoothedParams[i]), IsLog2Smoothed(i) ? std::exp2(row[i]) : row[i]);
  }
  setExtra(kCutoff, std::exp2(row[kNumSmoothed]));
}

double NextDither(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return (static_cast<double>(seed >> 8) * kDitherScale - 1.0) * kDitherLevel;
}

double Interpolated(const double* gains, double driveState) {
  const double d = std::clamp(driveState, 0.0, 1.0) * 32.0;
  const int i = std::min(31, static_cast<int>(d));
  return gains[i] + (gains[i + 1] - gains[i]) * (d - i);
}

}  // namespace

void FilterEngine::ProcessBlock(float* left, float* right, int frames, const float* cutoffOctaves) {
  WithFlavorClass(flavor, [&]<class F>() { ProcessImpl<F>(left, right, frames, cutoffOctaves); });
}

template <class F>
void FilterEngine::ProcessImpl(float* left, float* right, int frames, const float* cutoffOctaves) {
  const bool stereo = right != nullptr;
  const bool crossfading = xfadeLeft > 0;

  // Channel set-up: a right channel that rejoins after mono starts from rest.
  if (stereo && wasMono) {
    active[1]->Reset();
    oversamplers[1].Clear();
    dcBlockers[1].Clear();
    dryDelays[1].Clear();
  }
  wasMono = !stereo;

  // A fast LFO needs the coefficients refreshed more often to stay smooth.
  const int wantedInterval = (mod.mode == 1 && mod.lfoInc * mod.fs > kLfoRateForFastUpdates) ? 2 : 8;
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

  double blockTargets[kNumSmoothed];
  for (int k = 0; k < kNumSmoothed; ++k) {
    const double v = p[kSmoothedParams[k]];
    blockTargets[k] = IsLog2Smoothed(k) ? std::log2(std::max(1.0, v)) : v;
  }
  const double cutoffTarget = CutoffTargetLog2();
  const bool perfIdle = perf.Idle();
  const double gateStrike = p[kGateStrike];
  const bool pingsOnTrigger = !(flavor == kFlavorComb && mod.mode == 1);
  const double maxCutoffHz = kMaxCutoffShare * fs;

  // Pass 1: controls, performance layer and modulation for every base-rate sample, so that
  // a trigger anywhere in the sub-block reaches the instances before its first sample.
  for (int k = 0; k < frames; ++k) {
    cutoffLog2 += (cutoffTarget - cutoffLog2) * cutoffCoef;

    double targets[kNumSmoothed];
    std::copy(std::begin(blockTargets), std::end(blockTargets), targets);
    double modScale = 1.0;
    double perfOctaves = 0.0;
    if (!perfIdle) {
      double base = cutoffLog2;
      if (flavor == kFlavorScream && p[kScreamDual] > 0.5) base = smoothed[8];
      if (flavor == kFlavorTwin && p[kTwinDual] > 0.5) base = smoothed[1];
      double peakOut = p[kPeak];
      perfOctaves = perf.Next(base, p[kPeak], peakOut, modScale);
      targets[0] = peakOut;
      for (int slot : {3, 4, 9, 10}) {
        const double v = blockTargets[slot];
        const double h1 = v + (perf.xyPeak - v) * perf.xyAmt;
        const double h2 = h1 + (std::max(h1, 0.7) - h1) * perf.wahAmt;
        targets[slot] = h2 + (0.6 - h2) * perf.riseLevel * perf.riseAmt;
      }
    }

    double* row = &controls[static_cast<size_t>(k) * kNumControls];
    for (int i = 0; i < kNumSmoothed; ++i) {
      smoothed[i] += (targets[i] - smoothed[i]) * ctrlCoef;
      row[i] = smoothed[i];
    }
    row[kNumSmoothed] = cutoffLog2;

    const double inL = left[k];
    double trigger = 0.0;
    const double modOctaves = mod.Next(inL, stereo ? static_cast<double>(right[k]) : inL, trigger);
    if (trigger > 0.0 && pingsOnTrigger) PingActive(std::clamp(gateStrike * trigger, 0.0, 1.0));

    double octaves = modOctaves * modScale + perfOctaves;
    if (cutoffOctaves && std::isfinite(cutoffOctaves[k])) octaves += cutoffOctaves[k];
    const double hz = std::exp2(std::clamp(octaves, -kMaxModOctaves, kMaxModOctaves) + cutoffLog2);
    cutoffHz[k] = std::clamp(hz, kMinCutoffHz, maxCutoffHz);
  }

  const double typeTarget = perfIdle ? type : perf.TypeTarget(type);
  const double twinTargetA = perfIdle ? p[kTwinTypeA] : perf.TypeTarget(p[kTwinTypeA]);
  const double twinTargetB = perfIdle ? p[kTwinTypeB] : perf.TypeTarget(p[kTwinTypeB]);
  const double mixTarget = perfIdle ? mix : mix * (1.0 - perf.dryAmt);
  const double gainTarget = std::pow(10.0, p[kOutput] / 20.0);

  // Pass 2: both channels start from the same stored control states, so they see
  // identical trajectories and coefficient-update instants.
  const int factor = oversamplers[0].factor;
  const double* gains = driveGain[flavor];
  const double* oldGains = driveGain[oldFlavor];
  const int channels = stereo ? 2 : 1;
  const double startDrive = driveState, startMix = mixState, startGain = outGain;
  const double startType = typeState, startTwinA = twinTypeA, startTwinB = twinTypeB;
  const int startCounter = coefCounter;
  for (int c = 0; c < channels; ++c) {
    float* io = c == 0 ? left : right;
    F& inst = *static_cast<F*>(active[c]);
    Flavor* old = crossfading ? oldActive[c] : nullptr;
    DcBlocker& dc = dcBlockers[c];
    DcBlocker& oldDc = oldDcBlockers[c];

    double drv = startDrive, mixS = startMix, gain = startGain;
    double typeS = startType, twinA = startTwinA, twinB = startTwinB;
    int counter = startCounter;

    double* in = inBuf[c].data();
    for (int i = 0; i < frames; ++i) in[i] = io[i];
    oversamplers[c].Up(in, frames);
    double* up = oversamplers[c].buf.data();

    for (int k = 0; k < frames; ++k) {
      drv += (drive - drv) * ctrlCoef;
      const double g = Interpolated(gains, drv);
      const double gOld = old ? Interpolated(oldGains, drv) : 0.0;
      const double preGain = 1.0 + 31.0 * drv;
      const double* row = &controls[static_cast<size_t>(k) * kNumControls];

      for (int j = 0; j < factor; ++j) {
        const int s = k * factor + j;
        typeS += (typeTarget - typeS) * osCoef;
        inst.type = std::clamp(typeS, 0.0, 1.0);
        if constexpr (kSmoothsTwinTypes<F>) {
          twinA += (twinTargetA - twinA) * osCoef;
          twinB += (twinTargetB - twinB) * osCoef;
          inst.F::SetExtra(kTwinTypeA, twinA);
          inst.F::SetExtra(kTwinTypeB, twinB);
        }

        if (counter == 0) {
          inst.peak = std::clamp(row[0], 0.0, 1.0);
          if constexpr (kTakesExtras<F>) {
            ForEachExtra(row, [&inst](PParam param, double v) { inst.F::SetExtra(param, v); });
          }
          inst.cutoff = cutoffHz[k];
          inst.F::UpdateCoeffs();
          if (old) {
            old->type = std::clamp(typeS, 0.0, 1.0);
            old->peak = inst.peak;
            ForEachExtra(row, [old](PParam param, double v) { old->SetExtra(param, v); });
            old->cutoff = cutoffHz[k];
            old->UpdateCoeffs();
          }
        }
        if (++counter >= interval) counter = 0;

        const double x = up[s] * preGain * 0.5;
        const double dither = NextDither(ditherSeed);
        up[s] = dc.Process(inst.F::Process(2.0 * inst.F::DriveShape(x) * g + dither));
        if (old) oldWet[s] = oldDc.Process(old->Process(2.0 * old->DriveShape(x) * gOld + dither));
      }
    }

    double* wet = outBuf[c].data();
    oversamplers[c].Down(up, frames, wet);
    if (old) {
      oldOversamplers[c].Down(oldWet.data(), frames, oldOut.data());
      for (int i = 0; i < frames; ++i) {
        const double w = std::clamp(static_cast<double>(xfadeLen - xfadeLeft + 1 + i) / xfadeLen, 0.0, 1.0);
        wet[i] = wet[i] * w + oldOut[i] * (1.0 - w);
      }
    }

    DryDelay& dry = dryDelays[c];
    for (int i = 0; i < frames; ++i) {
      gain += (gainTarget - gain) * ctrlCoef;
      mixS += (mixTarget - mixS) * ctrlCoef;
      const double delayed = dry.Push(in[i]);
      io[i] = static_cast<float>((wet[i] * mixS + delayed * (1.0 - mixS)) * gain);
    }

    driveState = drv;
    mixState = mixS;
    outGain = gain;
    typeState = typeS;
    twinTypeA = twinA;
    twinTypeB = twinB;
    coefCounter = counter;
  }

  if (xfadeLeft > 0) xfadeLeft = std::max(0, xfadeLeft - frames);
  if (!stereo) {
    // Keep the dither sequence independent of the channel count.
    for (int n = frames * factor; n > 0; --n) NextDither(ditherSeed);
  }
}

}  // namespace fe
