#pragma once
#include <cstdint>
#include <tuple>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"

namespace fe {

// The controls CHIP's coefficients come from at one control point, shared by both channels.
struct ChipControls {
  double fs, cutoff, peak;
  double holdLen;  // samples between coefficient changes
};

// CHIP's state and held coefficients for one channel (T = double) or both side by side
// (T = LanePair). The coefficients change only when a hold ends, so they are worked out then,
// from the controls of the latest update. The hold counter counts in whole numbers held exactly
// in a double, so that a channel that rejoins after a mono run keeps its own count in its lane.
// TYPE comes in per sample, as the engine glides it.
template <class T>
struct ChipVoice {
  T s1 = 0.0, s2 = 0.0;
  // In use, held between changes.
  T g = 0.1, damp = 1.4, gain = 1.0;
  // The latest update's controls, taken up when the hold ends.
  T rate = 96000.0, nextCutoff = 1000.0, nextPeak = 0.0;
  T fmMemory = 0.0;  // damping times band-pass of the previous sample
  T holdCount = 0.0;
  T holdLen = 960.0;

  void Snap(const ChipControls& c);
  void Retarget(const ChipControls& c, int interval);
  T Step(T x, double type);
  auto Fields() { return std::tie(s1, s2, g, damp, gain, rate, nextCutoff, nextPeak, fmMemory, holdCount, holdLen); }

 private:
  void EndHold();
};

// CHIP: a state-variable filter with a sound chip's manners: quantised cutoff and
// resonance, coefficients that change only fifty times a second, the band-pass
// bending its own cutoff, and TYPE walking a table of low/band/high-pass mixes.
class ChipFilter final : public Flavor, public ChipVoice<double> {
 public:
  using PairVoice = ChipVoice<LanePair>;

  void Reset() override;
  double Process(double x) override { return Step(x, type); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  const char* Name() const override { return "CHIP"; }
  double DriveShape(double x) const override;
  static LanePair DriveShapeOf(LanePair x);
  bool CanSelfOscillate() const override { return false; }

  ChipControls Coeffs() const { return {fs, cutoff, peak, static_cast<double>(static_cast<int32_t>(fs / 50))}; }
};

}  // namespace fe
