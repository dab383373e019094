#pragma once
#include <vector>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/oversampling/Oversampler.h"

namespace fe {

// The left and right channel's rate changes stepped side by side, one LanePair per sample
// pair, for stereo blocks. The channels keep their state in their own Oversamplers: each stage
// copies its two rings, oldest sample first, into one straight line of pairs, appends the
// block, filters along the line (no ring wrap, no second write) and writes the newest 63
// samples back into each channel's ring at that channel's own position. Each lane computes
// what its channel's Oversampler computes alone, bit for bit, and leaves the same state.
//
// Owned by the engine: Init runs on the main thread, Up and Down on the audio thread.
class PairedOversampler {
 public:
  // Sizes the lines for blocks of up to maxBlock base samples.
  void Init(int maxBlock);
  // Oversampler::Up of both channels (which share the factor): n base samples each in,
  // n * factor out in left.buf and right.buf.
  void Up(Oversampler& left, Oversampler& right, const double* inLeft, const double* inRight, int n);
  // Oversampler::Down of both channels: n * factor samples each in, n base samples each out.
  void Down(Oversampler& left, Oversampler& right, const double* inLeft, const double* inRight, int n, double* outLeft,
            double* outRight);

 private:
  static constexpr int kHistory = HalfBand::kTaps;

  void TakeTaps(const HalfBand& stage);
  // Interpolates the n samples after the history in `line`, handing each output pair to `emit`.
  template <class Emit>
  void UpAlong(const LanePair* line, int n, Emit&& emit) const;
  // Decimates the count samples after the history in `line`, handing each output to `emit`.
  template <class Emit>
  void DownAlong(const LanePair* line, int count, bool oddPhase, Emit&& emit) const;

  LanePair evenTaps[32];
  LanePair centreTap;
  std::vector<LanePair> lineA;  // stage A's history and input
  std::vector<LanePair> lineB;  // stage B's history and input
};

}  // namespace fe
