#pragma once
#include <cstdint>
#include <vector>

namespace fe {

// One 63-tap half-band FIR stage, interpolating and decimating by 2. The histories are rings
// of 63 samples stored twice, so every dot product reads 63 consecutive samples unwrapped.
struct HalfBand {
  static constexpr int kTaps = 63;
  static constexpr int kCentre = (kTaps - 1) / 2;

  double taps[kTaps] = {};
  double upHist[2 * kTaps] = {};
  double downHist[2 * kTaps] = {};
  std::int32_t upPos = 0;
  std::int32_t downPos = 0;
  // Evaluate the decimator on the second sample of each pair instead of the first.
  std::int32_t oddPhase = 0;
  // taps[0], taps[2], ..., taps[62] side by side, so the dot products read both operands
  // contiguously where they can.
  double evenTaps[32] = {};

  // Designs the taps and clears the histories; oddPhase keeps its value.
  void Init();
  // Clears the histories only.
  void Clear();
  // n samples in, 2n out.
  void Up(const double* in, int n, double* out);
  // count samples in (an odd last one is ignored), count / 2 out.
  void Down(const double* in, int count, double* out);

 private:
  double UpEvenAt(int newest) const;
  void PushDown(double x);
  double DownAt(int newest) const;
};

// One channel's rate changer for x2 or x4. Stage A sits between the base rate and twice
// it, stage B between twice and four times. Init sizes the buffers on the main thread while no
// audio runs; everything else runs on the audio thread.
struct Oversampler {
  std::int32_t factor = 2;
  HalfBand stageA;
  HalfBand stageB;
  std::vector<double> buf2x;
  std::vector<double> buf;

  // Designs both stages and sizes the buffers for blocks of up to maxBlock base samples.
  void Init(int maxBlock);
  // Runs at x2 or x4 from the next block; x4's stage A decimates on the odd phase, which lands
  // its delay on a whole base-rate sample.
  void SetFactor(int newFactor) {
    factor = newFactor;
    stageA.oddPhase = newFactor == 4;
    stageB.oddPhase = 0;
  }
  // Clears the histories of both stages.
  void Clear();
  // n base samples in; returns n * factor samples (valid until the next call).
  const double* Up(const double* in, int n);
  // n * factor oversampled samples in, n base samples out.
  void Down(const double* in, int n, double* out);
};

}  // namespace fe
