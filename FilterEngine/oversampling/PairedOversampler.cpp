/*
 * Resamples two channels at once by filtering straight lines of sample pairs instead of each
 * channel's rings. Up and Down follow one pattern per stage: unroll the rings into the first 63
 * places of a line, append the block, load that stage's taps, filter, then write the line's last
 * 63 samples back to the rings. Nothing in the lines has to survive between calls, so a channel
 * can go through its own Oversampler in one block and through here in the next. The tap members
 * are shared by both stages, which fixes the order of loading and filtering.
 */
#include "FilterEngine/oversampling/PairedOversampler.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "FilterEngine/oversampling/HalfBandDot.h"

namespace fe {
namespace {

constexpr int kRing = HalfBand::kTaps;  // also the line's history, PairedOversampler::kHistory

// The two rings (each stored twice) as one line of pairs, oldest sample first.
void LineFromRings(const double* left, int leftPos, const double* right, int rightPos, LanePair* line) {
  // A ring's position is the next slot to be written, hence its oldest sample, and the second copy
  // lets 63 reads run on from there without wrapping. The two channels' positions may differ.
  for (int k = 0; k < kRing; ++k) line[k] = LanePair(left[leftPos + k], right[rightPos + k]);
}

// One lane of the last 63 samples of a line back into a ring after `pushed` samples went in:
// written once straight from the new position across both copies, then each half mirrored.
template <class Lane>
void RingFromLine(const LanePair* newest63, int pushed, double* ring, std::int32_t& pos, Lane lane) {
  pos = (pos + pushed) % kRing;
  // With pos 7 this fills slots 7 to 69. The next loop copies 7 to 62 up to 70 to 125, and the
  // last one copies 63 to 69 down to 0 to 6.
  for (int k = 0; k < kRing; ++k) ring[pos + k] = lane(newest63[k]);
  for (int slot = pos; slot < kRing; ++slot) ring[slot + kRing] = ring[slot];
  for (int slot = 0; slot < pos; ++slot) ring[slot] = ring[slot + kRing];
}

void RingsFromLine(const LanePair* newest63, int pushed, double* left, std::int32_t& leftPos, double* right,
                   std::int32_t& rightPos) {
  RingFromLine(newest63, pushed, left, leftPos, [](LanePair x) { return x.Left(); });
  RingFromLine(newest63, pushed, right, rightPos, [](LanePair x) { return x.Right(); });
}

}  // namespace

void PairedOversampler::Init(int maxBlock) {
  const std::size_t block = static_cast<std::size_t>(std::max(1, maxBlock));
  // Per base sample, stage A's line takes at most 2 samples (decimating) and stage B's at most 4,
  // each after the 63 of history.
  lineA.assign(kHistory + 2 * block, LanePair());
  lineB.assign(kHistory + 4 * block, LanePair());
}

// The left channel's taps serve both lanes, which holds because HalfBand::Init designs the same
// taps every time. Call it before each stage's filtering, as it overwrites the previous stage's
// set.
void PairedOversampler::TakeTaps(const HalfBand& stage) {
  for (int m = 0; m < 32; ++m) evenTaps[m] = LanePair(stage.evenTaps[m]);
  centreTap = LanePair(stage.taps[HalfBand::kCentre]);
}

// As HalfBand::Up: the even output is the 32 even taps over the last 32 inputs, the odd one
// the centre tap on the input 15 back.
template <class Emit>
void PairedOversampler::UpAlong(const LanePair* line, int n, Emit&& emit) const {
  for (int t = 0; t < n; ++t) {
    // The first input sits right after the history, so at t = 0 the dot product covers line[32] to
    // line[63].
    const LanePair* newest = line + kHistory + t;
    emit(2 * t, EvenTapsDot<1>(evenTaps, newest - 31));
    emit(2 * t + 1, centreTap * newest[-15]);
  }
}

// As HalfBand::Down: the full FIR at the first (or with oddPhase the second) sample of each pair.
template <class Emit>
void PairedOversampler::DownAlong(const LanePair* line, int count, bool oddPhase, Emit&& emit) const {
  for (int pair = 0; pair < count / 2; ++pair) {
    // The FIR spans newest - 62 to newest. For the first pair that is line[1] to line[63], or
    // line[2] to line[64] on the odd phase.
    const LanePair* newest = line + kHistory + 2 * pair + (oddPhase ? 1 : 0);
    emit(pair, centreTap * newest[-31] + EvenTapsDot<2>(evenTaps, newest - 62));
  }
}

void PairedOversampler::Up(Oversampler& left, Oversampler& right, const double* inLeft, const double* inRight, int n) {
  if (n <= 0) return;
  assert(left.factor == right.factor && (left.factor == 2 || left.factor == 4));
  // Up needs only n places after the history here; the bound is that of Down at x2, the most the
  // line is sized for.
  assert(static_cast<std::size_t>(n) * 2 + kHistory <= lineA.size());
  double* outLeft = left.buf.data();
  double* outRight = right.buf.data();

  HalfBand& aLeft = left.stageA;
  HalfBand& aRight = right.stageA;
  LanePair* a = lineA.data();
  LineFromRings(aLeft.upHist, aLeft.upPos, aRight.upHist, aRight.upPos, a);
  for (int t = 0; t < n; ++t) a[kHistory + t] = 2.0 * LanePair(inLeft[t], inRight[t]);
  TakeTaps(aLeft);

  if (left.factor == 2) {
    UpAlong(a, n, [&](int i, LanePair y) {
      outLeft[i] = y.Left();
      outRight[i] = y.Right();
    });
  } else {
    HalfBand& bLeft = left.stageB;
    HalfBand& bRight = right.stageB;
    LanePair* b = lineB.data();
    LineFromRings(bLeft.upHist, bLeft.upPos, bRight.upHist, bRight.upPos, b);
    // Stage A's output goes directly into stage B's line behind its history, doubled because stage
    // B inserts zeros of its own.
    UpAlong(a, n, [b](int i, LanePair y) { b[kHistory + i] = 2.0 * y; });
    TakeTaps(bLeft);
    UpAlong(b, 2 * n, [&](int i, LanePair y) {
      outLeft[i] = y.Left();
      outRight[i] = y.Right();
    });
    // The line holds 63 + 2n samples, so its newest 63 start at 2n. In a short block they still
    // include old history: with n = 8, 47 old samples and 16 new ones.
    RingsFromLine(b + 2 * n, 2 * n, bLeft.upHist, bLeft.upPos, bRight.upHist, bRight.upPos);
  }
  RingsFromLine(a + n, n, aLeft.upHist, aLeft.upPos, aRight.upHist, aRight.upPos);
}

void PairedOversampler::Down(Oversampler& left, Oversampler& right, const double* inLeft, const double* inRight, int n,
                             double* outLeft, double* outRight) {
  if (n <= 0) return;
  assert(left.factor == right.factor && (left.factor == 2 || left.factor == 4));
  assert(static_cast<std::size_t>(n) * 4 + kHistory <= lineB.size());

  HalfBand& aLeft = left.stageA;
  HalfBand& aRight = right.stageA;
  // DownAlong takes a single phase for both lanes, read from the left channel, so the channels
  // must agree on it.
  assert(aLeft.oddPhase == aRight.oddPhase && left.stageB.oddPhase == right.stageB.oddPhase);
  LanePair* a = lineA.data();
  LineFromRings(aLeft.downHist, aLeft.downPos, aRight.downHist, aRight.downPos, a);

  if (left.factor == 2) {
    for (int i = 0; i < 2 * n; ++i) a[kHistory + i] = LanePair(inLeft[i], inRight[i]);
  } else {
    HalfBand& bLeft = left.stageB;
    HalfBand& bRight = right.stageB;
    LanePair* b = lineB.data();
    LineFromRings(bLeft.downHist, bLeft.downPos, bRight.downHist, bRight.downPos, b);
    for (int i = 0; i < 4 * n; ++i) b[kHistory + i] = LanePair(inLeft[i], inRight[i]);
    TakeTaps(bLeft);
    // Stage B leaves 2n samples, exactly the input stage A needs behind the history loaded above.
    // Decimation inserts no zeros, so nothing is doubled here.
    DownAlong(b, 4 * n, bLeft.oddPhase != 0, [a](int i, LanePair y) { a[kHistory + i] = y; });
    RingsFromLine(b + 4 * n, 4 * n, bLeft.downHist, bLeft.downPos, bRight.downHist, bRight.downPos);
  }
  TakeTaps(aLeft);
  DownAlong(a, 2 * n, aLeft.oddPhase != 0, [&](int i, LanePair y) {
    outLeft[i] = y.Left();
    outRight[i] = y.Right();
  });
  // Stage A always consumed 2n samples, at either factor, so both rings advance by that much.
  RingsFromLine(a + 2 * n, 2 * n, aLeft.downHist, aLeft.downPos, aRight.downHist, aRight.downPos);
}

}  // namespace fe
