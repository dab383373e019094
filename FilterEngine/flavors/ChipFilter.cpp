#include "FilterEngine/flavors/ChipFilter.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/dsp/FilterSteps.h"
#include "FilterEngine/dsp/Shapers.h"

namespace fe {
namespace {

constexpr double kLowestCutoff = 180;
constexpr double kHighestCutoff = 11520;  // six octaves above the lowest
constexpr double kCutoffSteps = 2047;
constexpr double kStepCurve = 0.85;

// The cutoff snapped to one of 2048 steps over six octaves, spaced by a power curve.
double QuantisedCutoff(double cutoff) {
  // Below the lowest step the curve's base would be negative; the chip simply stops there.
  if (cutoff < kLowestCutoff) return kLowestCutoff;
  const double octaves = std::log2(std::min(kHighestCutoff, cutoff) / kLowestCutoff);
  const double e = std::pow(octaves / 6, 1 / kStepCurve);
  const double n = std::round(kCutoffSteps * e);
  return kLowestCutoff * std::exp2(6 * std::pow(n / kCutoffSteps, kStepCurve));
}

// Low-pass, band-pass and high-pass weights of the six modes TYPE walks through.
constexpr double kModes[6][3] = {
    {1, 0, 0},  // low-pass
    {1, 1, 0},  // low-pass plus band-pass
    {0, 1, 0},  // band-pass
    {0, 1, 1},  // band-pass plus high-pass
    {0, 0, 1},  // high-pass
    {1, 0, 1},  // band-reject
};

template <class T>
struct ChipCoeffsOf {
  T g, damp, gain;
};

ChipCoeffsOf<double> ChipCoeffsAt(double rate, double cutoff, double peak) {
  const double step = std::round(15 * peak);
  const double q = 0.6 + 4.4 * step / 15;
  return {Prewarp(QuantisedCutoff(cutoff), rate), 1 / q, std::pow(q, -0.35)};
}

// Lane by lane; the two channels' controls differ only for a channel that has just rejoined.
ChipCoeffsOf<LanePair> ChipCoeffsAt(LanePair rate, LanePair cutoff, LanePair peak) {
  const ChipCoeffsOf<double> l = ChipCoeffsAt(rate.Left(), cutoff.Left(), peak.Left());
  if (rate.Left() == rate.Right() && cutoff.Left() == cutoff.Right() && peak.Left() == peak.Right()) {
    return {l.g, l.damp, l.gain};
  }
  const ChipCoeffsOf<double> r = ChipCoeffsAt(rate.Right(), cutoff.Right(), peak.Right());
  return {LanePair(l.g, r.g), LanePair(l.damp, r.damp), LanePair(l.gain, r.gain)};
}

}  // namespace

void ChipFilter::Reset() {
  s1 = s2 = 0;
  holdCount = 0;
  fmMemory = 0;
  Snap(Coeffs());
}

template <class T>
void ChipVoice<T>::Snap(const ChipControls& c) {
  Retarget(c, 1);
  const ChipCoeffsOf<T> now = ChipCoeffsAt(rate, nextCutoff, nextPeak);
  g = now.g;
  damp = now.damp;
  gain = now.gain;
}

// The controls wait for the hold to end; the interval plays no part.
template <class T>
void ChipVoice<T>::Retarget(const ChipControls& c, int) {
  rate = c.fs;
  nextCutoff = c.cutoff;
  nextPeak = c.peak;
  holdLen = c.holdLen;
}

// Kept out of the per-sample path: it runs fifty times a second.
template <class T>
[[gnu::noinline]] void ChipVoice<T>::EndHold() {
  const auto ends = holdCount >= holdLen;
  const ChipCoeffsOf<T> next = ChipCoeffsAt(rate, nextCutoff, nextPeak);
  holdCount = Select(ends, T(0.0), holdCount);
  g = Select(ends, next.g, g);
  damp = Select(ends, next.damp, damp);
  gain = Select(ends, next.gain, gain);
}

template <class T>
T ChipVoice<T>::Step(T x, double type) {
  holdCount += 1.0;
  if (Any(holdCount >= holdLen)) EndHold();
  const T bend = Clamp(1.0 + 0.45 * PadeTanh(1.5 * fmMemory), 0.6, 1.45);
  const SvfOutputsOf<T> o = ModulatedSvfStep(x, bend * g, damp, s1, s2);
  fmMemory = damp * o.bp;

  const double v = 5 * type;
  const int row = std::min(static_cast<int>(v), 4);
  const double frac = v - row;
  const double* lo = kModes[row];
  const double* hi = kModes[row + 1];
  const double wLp = lo[0] + (hi[0] - lo[0]) * frac;
  const double wBp = lo[1] + (hi[1] - lo[1]) * frac;
  const double wHp = lo[2] + (hi[2] - lo[2]) * frac;

  const T a = (wLp * o.lp + wBp * 1.4 * damp * o.bp + wHp * 0.8 * o.hp) * gain + 0.05 * x;
  // The output stage clips higher on the positive side than on the negative one.
  const T ceiling = Select(a >= 0.0, T(1.1), T(0.9));
  return ceiling * PadeTanh(a / ceiling);
}

template struct ChipVoice<double>;
template struct ChipVoice<LanePair>;

double ChipFilter::DriveShape(double x) const {
  if (x >= 0) return PadeTanh(x);
  return x / (1 - x);
}

LanePair ChipFilter::DriveShapeOf(LanePair x) { return Select(x >= 0.0, PadeTanh(x), x / (1.0 - x)); }

}  // namespace fe
