/*
 * Turns performance switches and positions into per-sample changes of the filter's cutoff,
 * resonance, TYPE and modulation depth. Set, SetTempo and Strike only store switches, targets and
 * rates; Next then advances everything by one sample through Step and blends the layers over the
 * base values. Each switched layer pairs a flag with an amount that fades after it, and the tests
 * for exact zero in Set, Next and Idle depend on those amounts really landing on 0. Init has to
 * run before stepping, because it computes the coefficients.
 */
#include "FilterEngine/modulation/PerfLayer.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/smoothing/Smoothing.h"

namespace fe {
namespace {

// Frequencies in log2 Hz, written out so every platform lands on the same doubles.
constexpr double kLog2Of30 = 4.906890595608519;
constexpr double kLog2Of300 = 8.228818690495881;
constexpr double kLog2Of3000 = 11.550746785383243;

constexpr double kMaxStrikeOctaves = 3.0;
// A one-pole glide only approaches its target, so an amount above this counts as arrived and
// becomes 1.
constexpr double kFullAmount = 0.999999;

// One layer amount: rises toward 1 while engaged, falls toward 0 otherwise, and lands on exactly
// 1 or 0 so that a settled layer is exactly full or exactly idle.
double StepAmount(double amount, bool engaged, double onCoef, double offCoef) {
  OnePole<double> glide{amount, engaged ? 1.0 : 0.0, engaged ? onCoef : offCoef};
  glide.Step();
  if (engaged) return glide.value > kFullAmount ? 1.0 : glide.value;
  return glide.value < kFlushLevel ? 0.0 : glide.value;
}

// Strictly above the middle: exactly 0.5 leaves a layer off.
bool Engages(double v) { return v > 0.5; }

}  // namespace

void PerfLayer::Init(double sampleRate) {
  // A rate of 1000 or less, or NaN, fails the comparison and becomes 48000. This comes first
  // because the coefficients and SetTempo divide by or scale with fs.
  fs = sampleRate > 1000.0 ? sampleRate : 48000.0;
  xyOnCoef = OnePoleCoef(0.020, fs);
  xyOffCoef = OnePoleCoef(0.250, fs);
  wahOnCoef = OnePoleCoef(0.010, fs);
  wahOffCoef = OnePoleCoef(0.120, fs);
  killOnCoef = OnePoleCoef(0.060, fs);
  killOffCoef = OnePoleCoef(0.040, fs);
  riseOnCoef = OnePoleCoef(0.005, fs);
  riseOffCoef = OnePoleCoef(0.030, fs);
  riseLevel.coef = OnePoleCoef(0.050, fs);
  dryCoef = OnePoleCoef(0.010, fs);
  xyCut.coef = xyPeak.coef = wahPos.coef = OnePoleCoef(0.015, fs);
  strikeDecay = std::exp(-1.0 / (0.18 * fs));
  SetTempo(tempo);
  // 48 samples at 48 kHz. The minimum of 1 keeps the division in Strike defined.
  strikeRampLen = std::max<int32_t>(1, static_cast<int32_t>(std::lround(0.001 * fs)));
  Reset();
}

void PerfLayer::Reset() {
  strikeLeft = 0;
  xyOn = wahOn = killOn = riseOn = dryOn = false;
  xyAmt = wahAmt = killAmt = riseAmt = dryAmt = 0.0;
  riseProgress = riseSqrt = riseLevel.value = 0.0;
  strikeOct = strikeInc = 0.0;
  xyCut.Snap(xyCut.target);
  xyPeak.Snap(xyPeak.target);
  wahPos.Snap(wahPos.target);
}

void PerfLayer::Set(PParam p, double v) {
  switch (p) {
    case kPerfXY:
      xyOn = Engages(v);
      break;
    case kPerfX:
      xyCut.target = XYCutoffAt(v);
      // While the layer is silent its position jumps with the pad, so engaging it later starts at
      // the present position instead of sweeping from an old one.
      if (xyAmt == 0.0) xyCut.Snap(xyCut.target);
      break;
    case kPerfY:
      xyPeak.target = v;
      if (xyAmt == 0.0) xyPeak.Snap(v);
      break;
    case kPerfWah:
      wahOn = Engages(v);
      break;
    case kPerfWahPos:
      wahPos.target = WahCutoffAt(v);
      if (wahAmt == 0.0) wahPos.Snap(wahPos.target);
      break;
    case kPerfKill:
      killOn = Engages(v);
      break;
    case kPerfRise:
      riseOn = Engages(v);
      break;
    case kPerfDry:
      dryOn = Engages(v);
      break;
    default:
      break;
  }
}

void PerfLayer::SetTempo(double bpm) {
  tempo = bpm > 0.0 ? bpm : kDefaultTempo;
  // 240 is 60 seconds times 4 beats: 120 BPM at 48 kHz gives 1/96000 per sample, a 2 second bar.
  // The fall below takes 12000 samples, 0.25 seconds.
  barRate = tempo / (fs * 240.0);
  fallRate = tempo / (fs * 30.0);
}

void PerfLayer::Strike(double velocity) {
  const double lift = std::clamp(velocity, 0.0, 1.0) * kMaxStrikeOctaves;
  // A new strike stacks on what is left of the last one, up to the ceiling: at 2 octaves, full
  // velocity aims for 3, not 5.
  strikeTarget = std::max(strikeOct, std::min(kMaxStrikeOctaves, strikeOct + lift));
  strikeLeft = strikeRampLen;
  strikeInc = (strikeTarget - strikeOct) / strikeRampLen;
  // A strike of zero velocity from rest must not leave a ramp running, or Idle would report false
  // for its length.
  if (strikeInc == 0.0 && strikeOct == 0.0) {
    strikeLeft = 0;
  }
}

void PerfLayer::CommitXY() {
  xyOn = false;
  xyAmt = 0.0;
  xyCut.Snap(xyCut.target);
  xyPeak.Snap(xyPeak.target);
}

double PerfLayer::Next(double baseCut, double basePeak, double& peakOut, double& modScale) {
  Step();
  peakOut = PulledResonance(basePeak);
  // The stronger of the two wins rather than both adding up: rise 0.25 and kill 0.5 leave a scale
  // of 0.5.
  modScale = 1.0 - std::max(riseAmt, killAmt);
  if (xyAmt == 0.0 && wahAmt == 0.0 && riseAmt == 0.0 && killAmt == 0.0 && strikeOct == 0.0) {
    return 0.0;
  }
  return PulledCutoff(baseCut) - baseCut + strikeOct;
}

void PerfLayer::Step() {
  // Amounts go first, since the glides and the rise's cleanup test this sample's amounts. The rise
  // amount in turn reads riseSqrt from the sample before.
  StepAmounts();
  StepGlides();
  StepRise();
  StepStrike();
}

double PerfLayer::TypeTarget(double type) const {
  // Keeps the index inside kWah; an id out of range uses the Cream entry.
  const int32_t id = flavor >= 0 && flavor < kNumFlavors ? flavor : kFlavorCream;
  const double wahed = type + (kWah[id] - type) * wahAmt;
  return wahed * (1.0 - riseAmt) * (1.0 - killAmt);
}

bool PerfLayer::Idle() const {
  // The switches count as well as the amounts, because a layer just engaged still has an amount of
  // 0 and needs stepping to rise.
  return xyAmt == 0.0 && wahAmt == 0.0 && killAmt == 0.0 && riseAmt == 0.0 && dryAmt == 0.0 && riseProgress == 0.0 &&
         riseSqrt == 0.0 && riseLevel.value == 0.0 && strikeOct == 0.0 && strikeLeft == 0 && !xyOn && !wahOn &&
         !killOn && !riseOn && !dryOn;
}

void PerfLayer::StepAmounts() {
  xyAmt = StepAmount(xyAmt, xyOn, xyOnCoef, xyOffCoef);
  wahAmt = StepAmount(wahAmt, wahOn, wahOnCoef, wahOffCoef);
  killAmt = StepAmount(killAmt, killOn, killOnCoef, killOffCoef);
  // The rise stays up until its shape has fallen back, so a short DROP still returns smoothly.
  riseAmt = StepAmount(riseAmt, riseOn || riseSqrt > 0.0, riseOnCoef, riseOffCoef);
  dryAmt = StepAmount(dryAmt, dryOn, dryCoef, dryCoef);
}

void PerfLayer::StepGlides() {
  if (xyOn || xyAmt != 0.0) {
    xyCut.Step();
    xyPeak.Step();
  } else {
    xyCut.Snap(xyCut.target);
    xyPeak.Snap(xyPeak.target);
  }
  if (wahOn || wahAmt != 0.0) {
    wahPos.Step();
  } else {
    wahPos.Snap(wahPos.target);
  }
}

void PerfLayer::StepRise() {
  if (riseOn) {
    riseProgress = std::min(1.0, riseProgress + barRate);
    // The square root makes the sweep fast at first: a quarter of the bar already gives 0.5.
    riseSqrt = std::sqrt(riseProgress);
    riseLevel.Step();
  } else if (riseSqrt > 0.0) {
    riseSqrt = std::max(0.0, riseSqrt - fallRate);
    // Progress is kept as the square of the shape, so pressing again mid-fall resumes from the
    // same height without a jump.
    riseProgress = riseSqrt * riseSqrt;
  } else if (riseAmt == 0.0) {
    // Cleared only once the amount is 0; sooner, PulledResonance would jump while the rise is
    // still fading.
    riseLevel.value = 0.0;
    riseProgress = 0.0;
  }
}

void PerfLayer::StepStrike() {
  if (strikeLeft > 0) {
    --strikeLeft;
    // The last step takes the target itself, so rounding in the added increments cannot leave the
    // ramp short.
    strikeOct = strikeLeft == 0 ? strikeTarget : std::min(strikeTarget, strikeOct + strikeInc);
  } else if (strikeOct != 0.0) {
    strikeOct *= strikeDecay;
    if (strikeOct < kFlushLevel) strikeOct = 0.0;
  }
  strikeOct = std::min(strikeOct, kMaxStrikeOctaves);
}

double PerfLayer::PulledCutoff(double baseCut) const {
  double c = baseCut + (xyCut.value - baseCut) * xyAmt;
  c += (wahPos.value - c) * wahAmt;
  // The rise caps the cutoff at 3 kHz, then lowers it along its shape to an octave below that,
  // at most 300 Hz.
  const double capped = std::min(c, kLog2Of3000);
  // From 12 kHz the cap gives 3 kHz and the bottom is 300 Hz, so a shape of 0.5 lands near 949 Hz.
  // From 200 Hz the cap does nothing and the bottom is 100 Hz.
  const double bottom = std::min(capped - 1.0, kLog2Of300);
  const double risen = capped + (bottom - capped) * riseSqrt;
  c += (risen - c) * riseAmt;
  // Kill blends last, so at full amount the result is 30 Hz whatever the other layers did; Next
  // adds the strike after this.
  return c + (kLog2Of30 - c) * killAmt;
}

}  // namespace fe
