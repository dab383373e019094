#include "FilterEngine/flavors/CombFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FilterEngine/Noise.h"
namespace fe {
namespace {

// Catmull-Rom read at a fractional distance behind the write position. The position may
// be negative right after a reset; masking the integer part keeps every index in range.
// `written` counts the slots written since the reset (from slot 0 on, up to the ring size);
// the others read as 0, so a reset need not clear the rings.
template <bool kAllWritten>
double ReadRing(const float* ring, double position, int32_t written) {
  const auto slot = [&](int32_t i) -> double {
    i &= CombFilter::kRingMask;
    if constexpr (kAllWritten) return ring[i];
    return i < written ? ring[i] : 0.0f;
  };
  const double base = std::floor(position);
  const double f = position - base;
  const auto i = static_cast<int32_t>(base);
  const double p0 = slot(i - 1);
  const double p1 = slot(i);
  const double p2 = slot(i + 1);
  const double p3 = slot(i + 2);
  return p1 +
         f * (0.5 * (p2 - p0) + f * ((p0 - 2.5 * p1 + 2 * p2 - 0.5 * p3) + f * (0.5 * (p3 - p0) + 1.5 * (p1 - p2))));
}

// First-order all-pass, twice the one-pole's low-pass less the input, written as
// (2G - 1) u + 2 (1 - G) s with the state update (1 - 2G) s + 2G u: the input passes through one
// product and one sum, and the phaser chains six of these inside its feedback loop.
double AllPass(double u, double G, double& s) {
  const double out = (2.0 * G - 1.0) * u + 2.0 * (1.0 - G) * s;
  s = (1.0 - 2.0 * G) * s + 2.0 * G * u;
  return out;
}

// Corner of the full comb's in-loop DC blocker, as a fraction of the fundamental. Above unity
// feedback the loop also has gain above 1 at DC: a DC state, once it wins over the tone,
// holds the shaper saturated and silences the comb. This corner keeps every slow mode from
// winning at feedback 1.05 while leading the tone as little as possible.
constexpr double kDcBlockRatio = 0.015;
// A pluck's period is set by its harmonics together, which the blocker leads far less than
// the fundamental; giving back this share of the fundamental's lead keeps plucks on pitch.
constexpr double kLeadShare = 0.65;

void RampOrSnap(double target, double& value, double& inc, bool snap, int32_t interval) {
  if (snap) {
    value = target;
    inc = 0;
  } else {
    inc = RampIncrement(value, target, interval);
  }
}

}  // namespace

CombFilter::CombFilter() : ring1(std::make_unique<float[]>(kRingSize)), ring2(std::make_unique<float[]>(kRingSize)) {}

void CombFilter::Targets(bool snap) {
  const double fComb = cutoff < 25 ? 25.0 : std::min(cutoff, 0.2 * fs);
  const double fTone = cutoff < 20 ? 20.0 : std::min(cutoff, 0.45 * fs);
  const double fDamp = 10 * fComb < 3000 ? 3000.0 : std::min(10 * fComb, 0.45 * fs);
  const double fb = 0.75 * std::pow(peak, 0.7) + 0.3;
  // The damping one-pole delays each loop by about fs / (2 pi fDamp) samples at low
  // frequencies. Both the full-period and the half-period read are shortened by all of it,
  // so the odd-harmonic comb sounds at the same fundamental as the full one.
  const double dampDelay = fs / (2 * std::numbers::pi * fDamp);
  const double gD = Prewarp(fDamp, fs);
  const double gT = Prewarp(fTone, fs);
  const double gB = Prewarp(kDcBlockRatio * fComb, fs);
  const double blockLead = kLeadShare * fs * std::atan(kDcBlockRatio) / (2 * std::numbers::pi * fComb);
  RampOrSnap(std::clamp(fs / fComb + blockLead - dampDelay, 4.0, 32760.0), delay, delayInc, snap, coeffInterval);
  RampOrSnap(std::clamp(0.5 * fs / fComb - dampDelay, 2.0, 16380.0), halfDelay, halfDelayInc, snap, coeffInterval);
  RampOrSnap(fb, feedback, feedbackInc, snap, coeffInterval);
  RampOrSnap(0.9 * std::sqrt(std::max(0.0625, 1 - fb * fb)), gain, gainInc, snap, coeffInterval);
  RampOrSnap(gD / (1 + gD), dampG, dampGInc, snap, coeffInterval);
  RampOrSnap(gB / (1 + gB), dcBlockG, dcBlockGInc, snap, coeffInterval);
  RampOrSnap(gT / (1 + gT), apG, apGInc, snap, coeffInterval);
}

void CombFilter::UpdateCoeffs() { Targets(false); }

// The rings are not cleared: clearing 512 KB (both channels) made the audio block that switches
// to COMB the slowest of all; slots not written since now read as 0 instead.
void CombFilter::Reset() {
  written = 0;
  writeIndex = 0;
  burstLeft = 0;
  fadeCount = 0;
  burstAmp = phaserOut = damp1 = damp2 = dcBlock1 = 0;
  ap1 = ap2 = ap3 = ap4 = ap5 = ap6 = 0;
  rng = 49329;
  Targets(true);
}

void CombFilter::Ping(double amount) {
  burstLeft = static_cast<int32_t>(delay);  // one period of the comb
  burstAmp = 0.6 * std::clamp(amount, 0.0, 1.0);
}

double CombFilter::Phaser(double x) {
  double u = x + 0.85 * peak * PadeTanh(phaserOut);
  u = AllPass(u, apG, ap1);
  u = AllPass(u, apG, ap2);
  u = AllPass(u, apG, ap3);
  u = AllPass(u, apG, ap4);
  u = AllPass(u, apG, ap5);
  u = AllPass(u, apG, ap6);
  phaserOut = u;
  return u;
}

double CombFilter::Process(double x) {
  delay += delayInc;
  halfDelay += halfDelayInc;
  feedback += feedbackInc;
  dampG += dampGInc;
  dcBlockG += dcBlockGInc;
  apG += apGInc;

  if (burstLeft > 0) {
    x += NextUniform(rng) * burstAmp;
    --burstLeft;
  }
  // Fading the input in after a reset keeps a pluck or a loud input from clicking.
  const int32_t fadeLen = static_cast<int32_t>(0.004 * fs);
  if (fadeCount < fadeLen) {
    ++fadeCount;
    x *= static_cast<double>(fadeCount) / fadeLen;
  }

  const bool allWritten = written == kRingSize;
  const double read1 = allWritten ? ReadRing<true>(ring1.get(), writeIndex - delay, written)
                                  : ReadRing<false>(ring1.get(), writeIndex - delay, written);
  const double read2 = allWritten ? ReadRing<true>(ring2.get(), writeIndex - halfDelay, written)
                                  : ReadRing<false>(ring2.get(), writeIndex - halfDelay, written);
  const double damped1 = OnePoleStep(read1, dampG, damp1);
  const double e1 = PadeTanh(damped1 - OnePoleStep(damped1, dcBlockG, dcBlock1));
  const double e2 = PadeTanh(OnePoleStep(read2, dampG, damp2));
  const double c1 = e1 * feedback + x;
  const double c2 = x - feedback * e2;  // negative feedback over half a period: odd harmonics
  ring1[writeIndex] = static_cast<float>(c1);
  ring2[writeIndex] = static_cast<float>(c2);
  writeIndex = (writeIndex + 1) & kRingMask;
  if (!allWritten) ++written;

  const double phased = Phaser(x);
  gain += gainInc;
  if (type < 0.5) return gain * ((1 - 2 * type) * c1 + 2 * type * c2);
  return (2 * type - 1) * 0.5 * (x + phased) + (2 - 2 * type) * gain * c2;
}

}  // namespace fe
