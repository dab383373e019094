#pragma once
#include <algorithm>

#include "FilterEngine/flavors/Flavor.h"
#include "tests/support/AudioProbe.h"

// Drives one flavour model the way the engine does, without the engine: for measuring a
// model on its own at its own rate.
namespace test_support {

struct FlavorSettings {
  double fs = 96000.0;
  double cutoff = 1000.0;
  double peak = 0.0;
  double type = 0.0;
  int coeffInterval = 8;
};

// The settings' fields, then the steps the engine takes when a model becomes active at a rate.
inline void Prepare(fe::Flavor& flavor, const FlavorSettings& settings) {
  flavor.cutoff = settings.cutoff;
  flavor.peak = settings.peak;
  flavor.type = settings.type;
  fe::PrepareFlavor(flavor, settings.fs, std::max(1, settings.coeffInterval));
}

// Process one sample at a time, with UpdateCoeffs on the first sample of every interval.
// Fields changed between calls take effect at the next interval, as in the engine.
inline SampleProcessor Processor(fe::Flavor& flavor) {
  return [&flavor, counter = 0](double x) mutable {
    if (counter == 0) flavor.UpdateCoeffs();
    counter = (counter + 1) % std::max(1, static_cast<int>(flavor.coeffInterval));
    return flavor.Process(x);
  };
}

}  // namespace test_support
