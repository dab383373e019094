#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "FilterEngine/Params.h"
#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {

// Beats per minute when the host gives no tempo.
inline constexpr double kDefaultTempo = 120.0;

// The performance gestures (XY sweep, wah, DROP rise, kill, dry, strike) as layers over the
// filter. Each layer has an amount that glides up while engaged and down to exactly 0 when
// released; the layers apply in a fixed order: XY, wah, rise, kill, then the strike on top.
// The engine owns it and steps it once per engine-rate sample while it is not idle; everything
// runs on the audio thread.
class PerfLayer {
 public:
  // The TYPE each flavour moves to while the wah is engaged, by FlavorId.
  static constexpr double kWah[] = {0.5, 1.0, 0.0, 0.5, 0.5, 1.0, 0.0, 0.0, 0.0, 0.5, 0.4};
  // The least resonance while the wah is held, and the resonance the DROP rise pulls toward.
  static constexpr double kWahResonanceFloor = 0.7;
  static constexpr double kRiseResonance = 0.6;

  // Stores the rate and computes every coefficient, then clears the layer as Reset does.
  void Init(double sampleRate);
  // Disengages every layer at once; keeps the rate, tempo, targets, flavour and coefficients.
  void Reset();
  // Performance parameters only (v in 0..1); PERF STRIKE and all other parameters are ignored.
  void Set(PParam p, double v);
  // Host tempo; 0 or less (no tempo from the host) means kDefaultTempo.
  void SetTempo(double bpm);
  // Lifts the cutoff by up to 3 octaves over 1 ms, then lets it decay.
  void Strike(double velocity);

  // One engine-rate sample. baseCut is the unmodulated cutoff in log2 Hz, basePeak the PEAK.
  // Returns the cutoff offset in octaves; sets the pulled peak and the modulation depth scale.
  double Next(double baseCut, double basePeak, double& peakOut, double& modScale);
  void Step();
  // The TYPE the engine moves toward: the wah pulls it to the flavour's own setting, rise and
  // kill pull it to 0.
  double TypeTarget(double type) const;
  // Nothing engaged and nothing left fading: the engine skips the layer.
  bool Idle() const;

  // The flavour whose own TYPE the wah moves to; the engine keeps it current.
  void SetFlavor(int32_t id) { flavor = id; }
  // The XY pad's position has become the knobs' setting: the XY layer lets go at once and its
  // positions stand on their targets, so nothing glides back.
  void CommitXY();
  // A resonance (PEAK or a dual section's) as the layers pull it: toward the XY pad's height, up
  // to at least kWahResonanceFloor while the wah sounds, toward kRiseResonance during a rise.
  double PulledResonance(double base) const {
    double r = base + (xyPeak.value - base) * xyAmt;
    r += (std::max(r, kWahResonanceFloor) - r) * wahAmt;
    return r + (kRiseResonance - r) * riseLevel.value * riseAmt;
  }
  // How far PERF DRY has pulled the mix toward dry, 0..1.
  double DryAmount() const { return dryAmt; }
  // The strike's present lift of the cutoff, in octaves.
  double StrikeOctaves() const { return strikeOct; }
  double Rate() const { return fs; }

 private:
  // Where the pad's X (20 Hz..20 kHz) and PERF WAH POS (350 Hz..about 2200 Hz) put the cutoff,
  // in log2 Hz, written out so every platform lands on the same doubles.
  static constexpr double kLog2Of20 = 4.321928094887362;
  static constexpr double kLog2Of1000 = 9.965784284662087;
  static constexpr double kWahBottom = 8.451211111832329;
  static constexpr double kWahSpan = 2.652160400770586;
  static constexpr double XYCutoffAt(double x) { return kLog2Of20 + x * kLog2Of1000; }
  static constexpr double WahCutoffAt(double position) { return kWahBottom + position * kWahSpan; }

  double fs = 48000.0;
  double tempo = kDefaultTempo;  // beats per minute
  double xyOnCoef = 0.0, xyOffCoef = 0.0;
  double wahOnCoef = 0.0, wahOffCoef = 0.0;
  double killOnCoef = 0.0, killOffCoef = 0.0;
  double riseOnCoef = 0.0, riseOffCoef = 0.0;
  double dryCoef = 0.0;
  double strikeDecay = 0.0;  // per-sample multiplier
  double barRate = 0.0;      // rise progress per sample: one bar of four beats
  double fallRate = 0.0;     // rise fall per sample: half a beat
  int32_t strikeRampLen = 48;
  int32_t flavor = kFlavorCream;

  bool xyOn = false, wahOn = false, killOn = false, riseOn = false, dryOn = false;
  double xyAmt = 0.0, wahAmt = 0.0, killAmt = 0.0, riseAmt = 0.0, dryAmt = 0.0;

  // Positions in log2 Hz (cutoffs) or 0..1 (peak); the targets follow the parameters at once,
  // the positions in use glide toward them while their layer sounds.
  OnePole<double> xyCut{XYCutoffAt(kPSpecs[kPerfX].def), XYCutoffAt(kPSpecs[kPerfX].def)};
  OnePole<double> xyPeak{0.5, 0.5};
  OnePole<double> wahPos{WahCutoffAt(kPSpecs[kPerfWahPos].def), WahCutoffAt(kPSpecs[kPerfWahPos].def)};

  double riseProgress = 0.0;
  double riseSqrt = 0.0;                // the rise's shape
  OnePole<double> riseLevel{0.0, 1.0};  // how far the rise pulls the resonances
  double strikeOct = 0.0;               // 0..3 octaves
  double strikeInc = 0.0;
  double strikeTarget = 0.0;
  int32_t strikeLeft = 0;

  void StepAmounts();
  void StepGlides();
  void StepRise();
  void StepStrike();
  double PulledCutoff(double baseCut) const;
};
static_assert(std::size(PerfLayer::kWah) == kNumFlavors, "one TYPE per flavour");

}  // namespace fe
