#include "FilterEngine/oversampling/Oversampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "FilterEngine/oversampling/HalfBandDot.h"

namespace fe {
namespace {

// Modified Bessel function of the first kind, order zero, by its power series.
double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int j = 1; j <= 29; ++j) {
    const double ratio = x / (2.0 * j);
    term *= ratio * ratio;
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

}  // namespace

void HalfBand::Init() {
  const double i0Beta = BesselI0(8.0);
  double sum = 0.0;
  for (int i = 0; i < kTaps; ++i) {
    const int k = i - kCentre;
    const double ideal = k == 0 ? 0.5 : std::sin(k * std::numbers::pi / 2.0) / (k * std::numbers::pi);
    const double r = static_cast<double>(k) / kCentre;
    const double window = BesselI0(8.0 * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta;
    taps[i] = ideal * window;
    sum += taps[i];
  }
  for (double& t : taps) t /= sum;
  for (int m = 0; m < 32; ++m) evenTaps[m] = taps[2 * m];
  Clear();
}

void HalfBand::Clear() {
  std::fill(std::begin(upHist), std::end(upHist), 0.0);
  std::fill(std::begin(downHist), std::end(downHist), 0.0);
  upPos = 0;
  downPos = 0;
}

void HalfBand::Up(const double* in, int n, double* out) {
  for (int t = 0; t < n; ++t) {
    // Doubling restores the level that the inserted zeros take away.
    const double v = 2.0 * in[t];
    upHist[upPos] = upHist[upPos + kTaps] = v;
    // The zeros are never multiplied: even outputs see the 32 even taps over the last 32
    // inputs, odd outputs only the centre tap.
    out[2 * t] = UpEvenAt(upPos);
    out[2 * t + 1] = taps[kCentre] * upHist[upPos + 48];
    upPos = upPos == kTaps - 1 ? 0 : upPos + 1;
  }
}

// The 32 even taps over the last 32 inputs: the oldest under taps[0], `newest` under taps[62].
// Kept out of line: inlined into the loop the compiler no longer vectorises it.
[[gnu::noinline]] double HalfBand::UpEvenAt(int newest) const { return EvenTapsDot<1>(evenTaps, upHist + newest + 32); }

void HalfBand::PushDown(double x) {
  downHist[downPos] = downHist[downPos + kTaps] = x;
  downPos = downPos == kTaps - 1 ? 0 : downPos + 1;
}

// The full FIR with the sample at ring slot `newest` under the last tap; the odd-index taps
// other than the centre are zero and skipped.
double HalfBand::DownAt(int newest) const {
  return taps[kCentre] * downHist[newest + 32] + EvenTapsDot<2>(evenTaps, downHist + newest + 1);
}

void HalfBand::Down(const double* in, int count, double* out) {
  for (int pair = 0; pair < count / 2; ++pair) {
    const double a = in[2 * pair];
    const double b = in[2 * pair + 1];
    if (oddPhase) {
      PushDown(a);
      const int slotOfB = downPos;
      PushDown(b);
      out[pair] = DownAt(slotOfB);
    } else {
      const int slotOfA = downPos;
      PushDown(a);
      out[pair] = DownAt(slotOfA);
      PushDown(b);
    }
  }
}

void Oversampler::Init(int maxBlock) {
  stageA.Init();
  stageB.Init();
  buf2x.assign(2 * static_cast<std::size_t>(std::max(1, maxBlock)), 0.0);
  buf.assign(4 * static_cast<std::size_t>(std::max(1, maxBlock)), 0.0);
}

void Oversampler::Clear() {
  stageA.Clear();
  stageB.Clear();
}

const double* Oversampler::Up(const double* in, int n) {
  if (n <= 0) return buf.data();
  assert(static_cast<std::size_t>(n) * 4 <= buf.size());
  assert(factor == 2 || factor == 4);
  if (factor == 4) {
    stageA.Up(in, n, buf2x.data());
    stageB.Up(buf2x.data(), 2 * n, buf.data());
  } else {
    stageA.Up(in, n, buf.data());
  }
  return buf.data();
}

void Oversampler::Down(const double* in, int n, double* out) {
  if (n <= 0) return;
  assert(factor == 2 || factor == 4);
  if (factor == 4) {
    stageB.Down(in, 4 * n, buf2x.data());
    stageA.Down(buf2x.data(), 2 * n, out);
  } else {
    stageA.Down(in, 2 * n, out);
  }
}

}  // namespace fe
