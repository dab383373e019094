#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "FilterEngine/DriveStage.h"
#include "FilterEngine/EngineParams.h"
#include "FilterEngine/EngineTables.h"
#include "FilterEngine/Params.h"
#include "FilterEngine/dsp/DcBlocker.h"
#include "FilterEngine/dsp/DryDelay.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/modulation/Modulator.h"
#include "FilterEngine/modulation/PerfLayer.h"
#include "FilterEngine/oversampling/Oversampler.h"
#include "FilterEngine/oversampling/PairedOversampler.h"
#include "FilterEngine/pairing/PairStepper.h"
#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {

// The whole audio path: two instances of every flavour (one per channel), oversampling,
// control smoothing, the modulation source, the performance layer, click-free flavour and
// quality switching, the latency-aligned dry/wet mix and the output gain.
//
// Init runs on the main thread while no audio runs and is the only place that allocates;
// everything else runs on the audio thread, allocates nothing and takes no lock.
class FilterEngine {
 public:
  static constexpr int kNumChannels = 2;
  static constexpr int kNumInstances = kNumChannels * kNumFlavors;
  static constexpr int kNumControls = kNumSmoothed + 1;  // the smoothed set plus the knob cutoff

  FilterEngine();
  FilterEngine(const FilterEngine&) = delete;
  FilterEngine& operator=(const FilterEngine&) = delete;

  // Life cycle.
  void Init(double sampleRate, int maxBlock);
  static std::unique_ptr<Flavor> Make(int id);
  void ApplyQuality();
  void Reset();
  void SelectFlavor(int id);

  // Parameters and one-shot requests.
  void SetParam(PParam param, double value);
  void SetParams(const EngineParams& params);
  void Ping(double amount);
  void Strike(double velocity);
  void CommitXY();
  void SetTempo(double tempo);
  void NoteOn(int note, double velocity);
  void NoteOff(int note);

  // What the engine holds, for the plug-in, the tools and the tests. The core settings are the
  // ones in force (before any fade toward them); the flavour and factor are the running ones.
  int Oversampling() const { return oversample; }
  int RunningFlavor() const { return flavor; }
  // The flavour the next crossfade goes to; the running one when none waits.
  int PendingFlavor() const { return pendingFlavor; }
  EngineParams CoreSettings() const { return {flavor, cutoff, peak, type, drive, mix, oversample}; }
  // The last value a parameter was set to, clamped to its range.
  double Param(PParam param) const { return p[param]; }
  double Rate() const { return fs; }
  int MaxBlock() const { return maxBlock; }
  // A flavour crossfade, or a quality change's fade out and back in, is under way.
  bool Crossfading() const { return xfadeLeft > 0; }
  bool Fading() const { return fadeOutLeft > 0 || fadeInLeft > 0; }
  // The running flavour's model of a channel (0 left, 1 right); only after Init.
  const Flavor& Model(int channel) const { return *active[channel]; }
  const Modulator& Modulation() const { return mod; }
  const PerfLayer& Performance() const { return perf; }

  // Stereo runs step both channels' rate changes and flavour models in one vector; off, they run
  // one channel at a time (the reference the paired path is checked against).
  void SetPairChannels(bool paired) { pairChannels = paired; }

  // Audio. Filters in place; `right` null runs mono; `cutoffOctaves` (may be null) adds a
  // per-frame cutoff offset.
  void Process(float* left, float* right, int frames, const float* cutoffOctaves);

 private:
  // Where the dither sequence starts after every Reset, so a render repeats to the bit.
  static constexpr uint32_t kDitherSeed = 0x6A3F1D27u;

  // What the controls pass leaves for the later passes: glide targets read after the
  // performance layer has stepped through the block.
  struct BlockTargets {
    double type, twinA, twinB, mix, gain;
  };

  double fs = 48000.0;
  int32_t maxBlock = 0;
  int32_t flavor = kFlavorCream;
  double cutoff = 1000.0;
  double peak = 0.0;
  double type = 0.0;
  double drive = 0.0;
  double mix = 1.0;
  int32_t oversample = kMedFactor;
  std::array<std::unique_ptr<Flavor>, kNumInstances> instances;  // flavour i, channel c at 2i + c
  std::array<Flavor*, kNumChannels> active = {};
  std::array<Oversampler, kNumChannels> oversamplers;
  PairedOversampler pairedOversampler;  // scratch for stepping both channels' rate changes at once
  std::array<DcBlocker, kNumChannels> dcBlockers;
  std::array<DryDelay, kNumChannels> dryDelays;
  uint32_t ditherSeed = kDitherSeed;
  OnePole<double> cutoffLog2;  // the knob cutoff in log2 Hz
  OnePole<double> outGain{1.0, 1.0};
  OnePole<double> typeState;  // the TYPE glides step per sub-sample
  OnePole<double> twinTypeA;
  OnePole<double> twinTypeB;
  OnePole<double> driveState;
  OnePole<double> mixState{1.0, 1.0};
  drive::Calibration driveGain[kNumFlavors] = {};
  OnePoleBank<kNumSmoothed> smoothed;
  std::array<std::vector<double>, kNumChannels> inBuf;
  std::array<std::vector<double>, kNumChannels> outBuf;
  std::vector<double> cutoffHz;
  std::vector<double> controls;  // kNumControls per base-rate sample
  int32_t coefCounter = 0;
  bool wasMono = false;
  int32_t interval = 8;
  Modulator mod;
  double p[kNumParams] = {};
  bool pingHigh = false;
  PerfLayer perf;
  double lastStrike = 0.0;
  int32_t pendingFlavor = kFlavorCream;
  int32_t pendingOversample = kMedFactor;
  bool processingStarted = false;
  std::array<Flavor*, kNumChannels> oldActive = {};
  int32_t oldFlavor = kFlavorCream;
  std::array<Oversampler, kNumChannels> oldOversamplers;
  std::array<DcBlocker, kNumChannels> oldDcBlockers;
  std::array<std::unique_ptr<PairStepper>, kNumFlavors> pairSteppers;
  std::vector<double> oldWet;  // both channels, kHighFactor * maxBlock each
  std::vector<double> oldOut;  // both channels, maxBlock each
  int32_t xfadeLen = 480;
  int32_t xfadeLeft = 0;
  int32_t fadeLen = 240;
  int32_t fadeOutLeft = 0;
  int32_t fadeInLeft = 0;
  bool pairChannels = true;

  void ProcessBlock(float* left, float* right, int frames, const float* cutoffOctaves);
  template <class F>
  void ProcessImpl(float* left, float* right, int frames, const float* cutoffOctaves);
  bool HasInstances() const { return active[0] != nullptr; }
  void PrepareChannels(bool stereo, bool crossfading);
  BlockTargets ComputeControls(const float* left, const float* right, int frames, const float* cutoffOctaves);
  template <class F>
  struct ModelBlock;  // one block of RunModels, defined beside it
  void UpSample(const float* left, const float* right, int frames);
  template <class F>
  void RunModels(const float* left, const float* right, int frames, const BlockTargets& targets, bool crossfading);
  void DecimateAndMix(float* left, float* right, int frames, const BlockTargets& targets, bool crossfading);
  void CalibrateDrive();
  void SetUpOversampler(Oversampler& os) const;
  void PushAllParams(Flavor& inst) const;
  void PushSmoothedControls(Flavor& inst) const;
  double CutoffTargetLog2() const;
  void SetModSource(double v);
  void SetExtraOnActive(PParam param, double v);
  void PingActive(double amount);
  int NextSubBlockLength(int remaining);
  void StartCrossfade();
  void ApplyFadeGains(float* left, float* right, int n) const;
  void AdvanceFades(int n);
  void ApplyPendingSwitch();
  void SilenceOutput(float* left, float* right, int frames) const;
};

}  // namespace fe
