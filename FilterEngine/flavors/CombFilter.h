#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>

#include "FilterEngine/dsp/LanePair.h"
#include "FilterEngine/flavors/Flavor.h"
#include "FilterEngine/smoothing/Ramp.h"

namespace fe {

// COMB's coefficients at one control point, shared by both channels.
struct CombCoeffs {
  double delay;      // one period, less the damping filter's delay
  double halfDelay;  // half a period, less the damping filter's delay
  double feedback;
  double gain;
  double dampG;
  double dcBlockG;
  double apG;
  double phaserFeedback;
};

// One channel's delay lines and pluck: integer positions, the rings themselves and the noise
// sequence stay with the channel's instance even while both channels step side by side.
// Built on the main thread with its instance; read and written only on the audio thread after.
struct CombLines {
  static constexpr int32_t kRingSize = 32768;
  static constexpr int32_t kRingMask = kRingSize - 1;
  // Where the pluck's noise starts after every reset, so a pluck repeats to the bit.
  static constexpr uint32_t kPluckSeed = 49329;

  // The rings are allocated here, when the engine creates its instances, never later.
  CombLines();

  std::unique_ptr<float[]> ring1;  // full comb
  std::unique_ptr<float[]> ring2;  // odd-harmonic comb
  int32_t writeIndex = 0;
  int32_t written = 0;  // ring slots written since the last reset, up to kRingSize
  int32_t burstLeft = 0;
  int32_t fadeCount = 0;
  int32_t fadeLength = 1;  // samples of the input fade-in after a reset
  double burstAmp = 0;
  uint32_t rng = kPluckSeed;
};

// COMB's filter state and ramped coefficients for one channel (T = double) or both side by side
// (T = LanePair), with the delay lines of each channel it steps. TYPE comes in per sample, as
// the engine glides it.
template <class T>
struct CombVoice {
  static constexpr int kLanes = std::is_same_v<T, double> ? 1 : 2;

  T phaserOut = 0.0;
  T damp1 = 0.0, damp2 = 0.0;
  T dcBlock1 = 0.0;  // state of the full comb's in-loop DC blocker
  T ap1 = 0.0, ap2 = 0.0, ap3 = 0.0, ap4 = 0.0, ap5 = 0.0, ap6 = 0.0;
  Ramp<T> delay, halfDelay, feedback, gain, dampG, dcBlockG, apG;
  T phaserFeedback = 0.0;
  std::array<CombLines*, kLanes> lines{};  // each lane's channel

  void Snap(const CombCoeffs& c);
  void Retarget(const CombCoeffs& c, int interval);
  T Step(T x, double type);
  // The pair steps the left and right instances' delay lines in place. A template, so that the
  // one-lane voice's explicit instantiation leaves it out.
  template <class Channel>
  void Bind(Channel& left, Channel& right) requires(kLanes == 2) {
    lines = {&left, &right};
  }
  // Every ramp beside the coefficient it follows; phaserFeedback takes its own at once.
  auto Ramps(const CombCoeffs& c) {
    return std::tuple{
        RampTarget<T>{delay, c.delay}, RampTarget<T>{halfDelay, c.halfDelay}, RampTarget<T>{feedback, c.feedback},
        RampTarget<T>{gain, c.gain},   RampTarget<T>{dampG, c.dampG},         RampTarget<T>{dcBlockG, c.dcBlockG},
        RampTarget<T>{apG, c.apG}};
  }
  auto Fields() {
    return std::tuple_cat(std::tie(phaserOut, damp1, damp2, dcBlock1, ap1, ap2, ap3, ap4, ap5, ap6, phaserFeedback),
                          RampFields(Ramps({})));
  }

 private:
  T Phaser(T x);
};

// COMB: two tuned feedback delay lines (all harmonics, and odd harmonics only) and a
// six-stage phaser; TYPE morphs from one to the next. A ping plucks the lines with a
// short noise burst.
class CombFilter final : public Flavor, public CombLines, public CombVoice<double> {
 public:
  using PairVoice = CombVoice<LanePair>;

  CombFilter() { lines = {this}; }

  void Reset() override;
  double Process(double x) override { return Step(x, type); }
  void UpdateCoeffs() override { Retarget(Coeffs(), coeffInterval); }
  void Ping(double amount) override;
  const char* Name() const override { return "COMB"; }

  CombCoeffs Coeffs() const;

 private:
  // The transcendental parts of the last coefficients and the controls they came from: while a
  // control rests (PEAK nearly always, the cutoff unless modulated) its part is not computed again.
  mutable double peakPowerFrom = 0.0, peakPower = 0.0;  // pow(0, 0.7) is 0
  mutable bool prewarpsValid = false;
  mutable double prewarpsFromCutoff = 0.0, prewarpsFromRate = 0.0;
  mutable double gDamp = 0.0, gTone = 0.0, gBlock = 0.0;
};

}  // namespace fe
