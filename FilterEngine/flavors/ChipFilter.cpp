#include "FilterEngine/flavors/ChipFilter.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

void ChipFilter::ComputeTargets() {
  gTarget = Prewarp(QuantisedCutoff(cutoff), fs);
  const double step = std::round(15 * peak);
  const double q = 0.6 + 4.4 * step / 15;
  dampTarget = 1 / q;
  gainTarget = std::pow(q, -0.35);
  holdLen = static_cast<int32_t>(fs / 50);
}

void ChipFilter::Reset() {
  s1 = s2 = 0;
  holdCount = 0;
  fmMemory = 0;
  ComputeTargets();
  g = gTarget;
  damp = dampTarget;
  gain = gainTarget;
}

void ChipFilter::UpdateCoeffs() { ComputeTargets(); }

double ChipFilter::Process(double x) {
  if (++holdCount >= holdLen) {
    holdCount = 0;
    g = gTarget;
    damp = dampTarget;
    gain = gainTarget;
  }
  const double bend = std::clamp(1 + 0.45 * PadeTanh(1.5 * fmMemory), 0.6, 1.45);
  const SvfOutputs o = ModulatedSvfStep(x, bend * g, damp, s1, s2);
  fmMemory = damp * o.bp;

  const double v = 5 * type;
  const int row = std::min(static_cast<int>(v), 4);
  const double frac = v - row;
  const double* lo = kModes[row];
  const double* hi = kModes[row + 1];
  const double wLp = lo[0] + (hi[0] - lo[0]) * frac;
  const double wBp = lo[1] + (hi[1] - lo[1]) * frac;
  const double wHp = lo[2] + (hi[2] - lo[2]) * frac;

  const double a = (wLp * o.lp + wBp * 1.4 * damp * o.bp + wHp * 0.8 * o.hp) * gain + 0.05 * x;
  // The output stage clips higher on the positive side than on the negative one.
  if (a >= 0) return 1.1 * PadeTanh(a / 1.1);
  return 0.9 * PadeTanh(a / 0.9);
}

double ChipFilter::DriveShape(double x) const {
  if (x >= 0) return PadeTanh(x);
  return x / (1 - x);
}

}  // namespace fe
