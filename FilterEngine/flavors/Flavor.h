#pragma once
#include <cstdint>

#include "FilterEngine/Params.h"

namespace fe {

// A filter model. The engine owns one instance per channel, sets the public fields and drives
// it one sample at a time at the oversampled rate, asking for coefficient updates every
// coeffInterval samples.
//
// The engine creates and prepares its instances in Init on the main thread, while no audio runs;
// from then on only the audio thread touches them.
class Flavor {
 public:
  Flavor() = default;
  Flavor(const Flavor&) = delete;
  Flavor& operator=(const Flavor&) = delete;
  virtual ~Flavor();

  // Silence the state and put every coefficient on its target with no ramp.
  virtual void Reset() = 0;
  virtual double Process(double x) = 0;
  // Compute coefficient targets from the fields and extras; ramp toward them over coeffInterval.
  virtual void UpdateCoeffs() = 0;
  virtual void SetChannel(int channel);
  virtual void SetExtra(PParam p, double v);
  virtual void Ping(double amount);
  virtual const char* Name() const = 0;
  // Must leave the model untouched: the engine's drive calibration calls it.
  virtual double DriveShape(double x) const;
  virtual bool CanSelfOscillate() const;
  virtual void OnInit();
  virtual void OnCoeffInterval();

  std::int32_t coeffInterval = 8;
  double fs = 96000.0;
  double cutoff = 1000.0;
  double peak = 0.0;
  double type = 0.0;
};

// Readies a model for `rate` the one way the engine and the benchmarks do it: the rate, OnInit,
// Reset (targets snapped, no ramp), then the coefficient interval.
void PrepareFlavor(Flavor& flavor, double rate, int interval);

}  // namespace fe
