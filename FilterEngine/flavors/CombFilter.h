#pragma once
#include <cstdint>
#include <memory>

#include "FilterEngine/Flavor.h"

namespace fe {

// COMB: two tuned feedback delay lines (all harmonics, and odd harmonics only) and a
// six-stage phaser; TYPE morphs from one to the next. A ping plucks the lines with a
// short noise burst.
class CombFilter final : public Flavor {
 public:
  static constexpr int32_t kRingSize = 32768;
  static constexpr int32_t kRingMask = kRingSize - 1;

  // The rings are allocated here, when the engine creates its instances, never later.
  CombFilter();

  void Reset() override;
  double Process(double x) override;
  void UpdateCoeffs() override;
  void Ping(double amount) override;
  const char* Name() const override { return "COMB"; }

  // Computes the targets; snap jumps to them, otherwise they are ramped over one interval.
  void Targets(bool snap);

  std::unique_ptr<float[]> ring1;  // full comb
  std::unique_ptr<float[]> ring2;  // odd-harmonic comb
  int32_t writeIndex = 0;
  int32_t written = 0;  // ring slots written since the last reset, up to kRingSize
  int32_t burstLeft = 0;
  int32_t fadeCount = 0;
  double burstAmp = 0;
  double phaserOut = 0;
  double damp1 = 0, damp2 = 0;
  double dcBlock1 = 0;  // state of the full comb's in-loop DC blocker
  double ap1 = 0, ap2 = 0, ap3 = 0, ap4 = 0, ap5 = 0, ap6 = 0;
  double delay = 0, delayInc = 0;          // one period, less the damping filter's delay
  double halfDelay = 0, halfDelayInc = 0;  // half a period, less the damping filter's delay
  double feedback = 0, feedbackInc = 0;
  double dampG = 0, dampGInc = 0;
  double dcBlockG = 0, dcBlockGInc = 0;
  double apG = 0, apGInc = 0;
  double gain = 0, gainInc = 0;
  uint32_t rng = 0x1234567;

 private:
  double Phaser(double x);
};

}  // namespace fe
