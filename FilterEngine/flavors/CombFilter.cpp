#include "FilterEngine/flavors/CombFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Noise.h"
#include "FilterEngine/dsp/Shapers.h"
namespace fe {
namespace {

// Corner of the full comb's in-loop DC blocker, as a fraction of the fundamental. Above unity
// feedback the loop also has gain above 1 at DC: a DC state, once it wins over the tone,
// holds the shaper saturated and silences the comb. This corner keeps every slow mode from
// winning at feedback 1.05 while leading the tone as little as possible.
constexpr double kDcBlockRatio = 0.015;
// A pluck's period is set by its harmonics together, which the blocker leads far less than
// the fundamental; giving back this share of the fundamental's lead keeps plucks on pitch.
constexpr double kLeadShare = 0.65;

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Catmull-Rom interpolation between p1 and p2 at fraction f.
template <class T>
T CatmullRom(T p0, T p1, T p2, T p3, T f) {
  return p1 +
         f * (0.5 * (p2 - p0) + f * ((p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) + f * (0.5 * (p3 - p0) + 1.5 * (p1 - p2))));
}

// Catmull-Rom read at a fractional distance behind the write position. The position may
// be negative right after a reset; masking the integer part keeps every index in range.
// `written` counts the slots written since the reset (from slot 0 on, up to the ring size);
// the others read as 0, so a reset need not clear the rings.
template <bool kAllWritten>
double ReadRing(const float* ring, double position, int32_t written) {
  const auto slot = [&](int32_t i) -> double {
    i &= CombLines::kRingMask;
    if constexpr (kAllWritten) return ring[i];
    return i < written ? ring[i] : 0.0f;
  };
  const double base = std::floor(position);
  const double f = position - base;
  const auto i = static_cast<int32_t>(base);
  return CatmullRom(slot(i - 1), slot(i), slot(i + 1), slot(i + 2), f);
}

double ReadRing(const float* ring, double position, int32_t written) {
  return written == CombLines::kRingSize ? ReadRing<true>(ring, position, written)
                                         : ReadRing<false>(ring, position, written);
}

// Both rings of one channel at its own write position.
struct RingReads {
  double full, odd;
};

RingReads ReadLines(const CombLines& l, double delay, double halfDelay) {
  return {ReadRing(l.ring1.get(), l.writeIndex - delay, l.written),
          ReadRing(l.ring2.get(), l.writeIndex - halfDelay, l.written)};
}

// The pluck's noise burst and the fade-in after a reset, on one channel's input.
double Pluck(CombLines& l, double x) {
  if (l.burstLeft > 0) {
    x += NextUniform(l.rng) * l.burstAmp;
    --l.burstLeft;
  }
  // Fading the input in after a reset keeps a pluck or a loud input from clicking.
  if (l.fadeCount < l.fadeLength) {
    ++l.fadeCount;
    x *= static_cast<double>(l.fadeCount) / l.fadeLength;
  }
  return x;
}

bool Plucking(const CombLines& l) { return l.burstLeft > 0 || l.fadeCount < l.fadeLength; }

void Write(CombLines& l, double full, double odd) {
  l.ring1[l.writeIndex] = static_cast<float>(full);
  l.ring2[l.writeIndex] = static_cast<float>(odd);
  l.writeIndex = (l.writeIndex + 1) & CombLines::kRingMask;
  if (l.written < CombLines::kRingSize) ++l.written;
}

// The per-channel steps for one lane (double) or two (LanePair).
double PluckLanes(const std::array<CombLines*, 1>& lines, double x) { return Pluck(*lines[0], x); }

LanePair PluckLanes(const std::array<CombLines*, 2>& lines, LanePair x) {
  if (!Plucking(*lines[0]) && !Plucking(*lines[1])) return x;
  return {Pluck(*lines[0], x.Left()), Pluck(*lines[1], x.Right())};
}

template <class T>
struct LaneReads {
  T full, odd;
};

LaneReads<double> ReadLanes(const std::array<CombLines*, 1>& lines, double delay, double halfDelay) {
  const RingReads r = ReadLines(*lines[0], delay, halfDelay);
  return {r.full, r.odd};
}

#if defined(__SSE2__)
// Four neighbouring slots of a ring from `first` on, wrapping at its end.
__m128 FourSlots(const float* ring, int32_t first) {
  constexpr int32_t kMask = CombLines::kRingMask;
  if (first <= CombLines::kRingSize - 4) return _mm_loadu_ps(ring + first);
  return _mm_setr_ps(ring[first], ring[(first + 1) & kMask], ring[(first + 2) & kMask], ring[(first + 3) & kMask]);
}

// The ring slot before `index`, in unsigned arithmetic: a position that is not a number
// converts to the lowest int32, whose predecessor would overflow.
int32_t SlotBefore(int32_t index) {
  return static_cast<int32_t>((static_cast<uint32_t>(index) - 1u) & static_cast<uint32_t>(CombLines::kRingMask));
}

// ReadRing<true> on the left ring in the left lane and the right ring in the right lane, with the
// same operations lane by lane: the floor from a truncation, less one where it rounded a
// negative position up, and each ring's four slots loaded at once.
LanePair ReadBothRings(const float* left, const float* right, LanePair position) {
  const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(position.v));
  const __m128d roundedUp = _mm_and_pd(_mm_cmpgt_pd(truncated, position.v), _mm_set1_pd(1.0));
  const __m128d base = _mm_sub_pd(truncated, roundedUp);
  const LanePair f = position - LanePair(base);
  const __m128i index = _mm_cvttpd_epi32(base);
  const int32_t leftIndex = _mm_cvtsi128_si32(index);
  const int32_t rightIndex = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
  const __m128 l = FourSlots(left, SlotBefore(leftIndex));
  const __m128 r = FourSlots(right, SlotBefore(rightIndex));
  const __m128 first = _mm_unpacklo_ps(l, r);  // slots i - 1 and i of both rings
  const __m128 last = _mm_unpackhi_ps(l, r);   // slots i + 1 and i + 2
  return CatmullRom(LanePair(_mm_cvtps_pd(first)), LanePair(_mm_cvtps_pd(_mm_movehl_ps(first, first))),
                    LanePair(_mm_cvtps_pd(last)), LanePair(_mm_cvtps_pd(_mm_movehl_ps(last, last))), f);
}
#endif

LaneReads<LanePair> ReadLanes(const std::array<CombLines*, 2>& lines, LanePair delay, LanePair halfDelay) {
#if defined(__SSE2__)
  const CombLines& left = *lines[0];
  const CombLines& right = *lines[1];
  if (left.written == CombLines::kRingSize && right.written == CombLines::kRingSize) {
    const LanePair writeAt(left.writeIndex, right.writeIndex);
    return {ReadBothRings(left.ring1.get(), right.ring1.get(), writeAt - delay),
            ReadBothRings(left.ring2.get(), right.ring2.get(), writeAt - halfDelay)};
  }
#endif
  const RingReads l = ReadLines(*lines[0], delay.Left(), halfDelay.Left());
  const RingReads r = ReadLines(*lines[1], delay.Right(), halfDelay.Right());
  return {{l.full, r.full}, {l.odd, r.odd}};
}

void WriteLanes(const std::array<CombLines*, 1>& lines, double full, double odd) { Write(*lines[0], full, odd); }

void WriteLanes(const std::array<CombLines*, 2>& lines, LanePair full, LanePair odd) {
  Write(*lines[0], full.Left(), odd.Left());
  Write(*lines[1], full.Right(), odd.Right());
}

// First-order all-pass, twice the one-pole's low-pass less the input, written as
// (2G - 1) u + 2 (1 - G) s with the state update (1 - 2G) s + 2G u: the input passes through one
// product and one sum, and the phaser chains six of these inside its feedback loop.
template <class T>
T AllPass(T u, T G, T& s) {
  const T out = (2.0 * G - 1.0) * u + 2.0 * (1.0 - G) * s;
  s = (1.0 - 2.0 * G) * s + 2.0 * G * u;
  return out;
}

}  // namespace

CombLines::CombLines() : ring1(std::make_unique<float[]>(kRingSize)), ring2(std::make_unique<float[]>(kRingSize)) {}

CombCoeffs CombFilter::Coeffs() const {
  const double fComb = cutoff < 25 ? 25.0 : std::min(cutoff, 0.2 * fs);
  const double fTone = cutoff < 20 ? 20.0 : std::min(cutoff, 0.45 * fs);
  const double fDamp = 10 * fComb < 3000 ? 3000.0 : std::min(10 * fComb, 0.45 * fs);
  if (!SameBits(peak, peakPowerFrom)) {
    peakPowerFrom = peak;
    peakPower = std::pow(peak, 0.7);
  }
  const double fb = 0.75 * peakPower + 0.3;
  // The damping one-pole delays each loop by about fs / (2 pi fDamp) samples at low
  // frequencies. Both the full-period and the half-period read are shortened by all of it,
  // so the odd-harmonic comb sounds at the same fundamental as the full one.
  const double dampDelay = fs / (2 * std::numbers::pi * fDamp);
  if (!prewarpsValid || !SameBits(cutoff, prewarpsFromCutoff) || !SameBits(fs, prewarpsFromRate)) {
    prewarpsValid = true;
    prewarpsFromCutoff = cutoff;
    prewarpsFromRate = fs;
    gDamp = Prewarp(fDamp, fs);
    gTone = Prewarp(fTone, fs);
    gBlock = Prewarp(kDcBlockRatio * fComb, fs);
  }
  const double gD = gDamp, gT = gTone, gB = gBlock;
  const double blockLead = kLeadShare * fs * std::atan(kDcBlockRatio) / (2 * std::numbers::pi * fComb);
  return {.delay = std::clamp(fs / fComb + blockLead - dampDelay, 4.0, 32760.0),
          .halfDelay = std::clamp(0.5 * fs / fComb - dampDelay, 2.0, 16380.0),
          .feedback = fb,
          .gain = 0.9 * std::sqrt(std::max(0.0625, 1 - fb * fb)),
          .dampG = gD / (1 + gD),
          .dcBlockG = gB / (1 + gB),
          .apG = gT / (1 + gT),
          .phaserFeedback = 0.85 * peak};
}

template <class T>
void CombVoice<T>::Snap(const CombCoeffs& c) {
  SnapAll(Ramps(c));
  phaserFeedback = c.phaserFeedback;
}

template <class T>
void CombVoice<T>::Retarget(const CombCoeffs& c, int interval) {
  RampAll(Ramps(c), interval);
  phaserFeedback = c.phaserFeedback;
}

// The rings are not cleared: clearing 512 KB (both channels) made the audio block that switches
// to COMB the slowest of all; slots not written since now read as 0 instead.
void CombFilter::Reset() {
  written = 0;
  writeIndex = 0;
  burstLeft = 0;
  fadeCount = 0;
  fadeLength = static_cast<int32_t>(0.004 * fs);
  burstAmp = 0;
  phaserOut = damp1 = damp2 = dcBlock1 = 0;
  ap1 = ap2 = ap3 = ap4 = ap5 = ap6 = 0;
  rng = kPluckSeed;
  Snap(Coeffs());
}

void CombFilter::Ping(double amount) {
  burstLeft = static_cast<int32_t>(delay.value);  // one period of the comb
  burstAmp = 0.6 * std::clamp(amount, 0.0, 1.0);
}

template <class T>
T CombVoice<T>::Phaser(T x) {
  T u = x + phaserFeedback * PadeTanh(phaserOut);
  u = AllPass(u, apG.value, ap1);
  u = AllPass(u, apG.value, ap2);
  u = AllPass(u, apG.value, ap3);
  u = AllPass(u, apG.value, ap4);
  u = AllPass(u, apG.value, ap5);
  u = AllPass(u, apG.value, ap6);
  phaserOut = u;
  return u;
}

template <class T>
T CombVoice<T>::Step(T x, double type) {
  const T delayNow = delay.Step();
  const T halfDelayNow = halfDelay.Step();
  const T feedbackNow = feedback.Step();
  const T dampGNow = dampG.Step();
  const T dcBlockGNow = dcBlockG.Step();
  apG.Step();

  x = PluckLanes(lines, x);
  const LaneReads<T> read = ReadLanes(lines, delayNow, halfDelayNow);
  const T damped1 = OnePoleStep(read.full, dampGNow, damp1);
  const T e1 = PadeTanh(damped1 - OnePoleStep(damped1, dcBlockGNow, dcBlock1));
  const T e2 = PadeTanh(OnePoleStep(read.odd, dampGNow, damp2));
  const T c1 = e1 * feedbackNow + x;
  const T c2 = x - feedbackNow * e2;  // negative feedback over half a period: odd harmonics
  WriteLanes(lines, c1, c2);

  const T phased = Phaser(x);
  const T gainNow = gain.Step();
  if (type < 0.5) return gainNow * ((1 - 2 * type) * c1 + 2 * type * c2);
  return (2 * type - 1) * 0.5 * (x + phased) + (2 - 2 * type) * gainNow * c2;
}

template struct CombVoice<double>;
template struct CombVoice<LanePair>;

}  // namespace fe
