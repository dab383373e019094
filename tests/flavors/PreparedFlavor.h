#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilterEngine/dsp/Noise.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/FlavorHarness.h"

namespace flavor_test {

struct NoSetup {
  void operator()(const fe::Flavor&) const {}
};

// A model instance made ready the way the engine does it, with its sample loop. The setup
// runs before the model is prepared, so extras set there are in place at its reset.
template <class F>
struct Prepared {
  template <class Setup = NoSetup>
  explicit Prepared(const test_support::FlavorSettings& settings, Setup setup = {}) {
    setup(filter);
    test_support::Prepare(filter, settings);
  }
  F filter;
  test_support::SampleProcessor process = test_support::Processor(filter);
};

// Reproducible white noise, uniform in -amplitude..amplitude.
inline std::vector<double> Noise(std::size_t count, double amplitude, std::uint32_t seed = 12345u) {
  std::vector<double> out(count);
  for (double& v : out) v = fe::NextUniform(seed) * amplitude;
  return out;
}

inline std::vector<double> Impulse(std::size_t count, double amplitude) {
  std::vector<double> out(count, 0.0);
  out[0] = amplitude;
  return out;
}

inline std::size_t Samples(double seconds, double fs) { return static_cast<std::size_t>(seconds * fs); }

}  // namespace flavor_test
