// Cost of a flavour model per base-rate sample at x2 and x4: `factor` calls of Process per
// base sample, a coefficient update every 8 calls, as the engine drives it. Each model is
// timed on a loud signal and on the silence after it, where subnormal states show up as a
// slowdown (no dither here, unlike in the engine); the third case flushes subnormals as the
// plug-in's audio thread does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "FilterEngine/EngineTables.h"
#include "FilterEngine/ScopedFlushToZero.h"
#include "FilterEngine/dsp/Noise.h"
#include "FilterEngine/flavors/AcidFilter.h"
#include "FilterEngine/flavors/ChaosFilter.h"
#include "FilterEngine/flavors/ChipFilter.h"
#include "FilterEngine/flavors/CombFilter.h"
#include "FilterEngine/flavors/CreamFilter.h"
#include "FilterEngine/flavors/GateFilter.h"
#include "FilterEngine/flavors/LiquidFilter.h"
#include "FilterEngine/flavors/SandFilter.h"
#include "FilterEngine/flavors/ScreamFilter.h"
#include "FilterEngine/flavors/TwinFilter.h"
#include "FilterEngine/flavors/WahFilter.h"

namespace {

constexpr int kBlock = 64;
constexpr double kBaseRate = 48000.0;

std::vector<double> Noise(int count, double level) {
  std::vector<double> x(count);
  std::uint32_t seed = 12345;
  for (double& v : x) v = level * (0.5 * fe::NextUniform(seed));
  return x;
}

struct Runner {
  fe::Flavor& flavor;
  int counter = 0;

  void Run(const std::vector<double>& in, std::vector<double>& out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (counter == 0) flavor.UpdateCoeffs();
      if (++counter >= flavor.coeffInterval) counter = 0;
      out[i] = flavor.Process(in[i]);
    }
  }
};

template <class Model>
void BM_Flavor(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const bool silence = state.range(1) != 0;
  const fe::ScopedFlushToZero floatMode(state.range(1) == 2);
  Model model;
  model.cutoff = 800.0;
  model.peak = 0.6;
  model.type = 0.3;
  fe::PrepareFlavor(model, kBaseRate * factor, fe::kCoeffInterval);
  Runner runner{model};

  const std::vector<double> loud = Noise(kBlock * factor, 2.0);
  std::vector<double> out(loud.size());
  if (silence) {
    // A burst, then ten seconds of silence: long enough for the tail to reach subnormals.
    runner.Run(loud, out);
    const std::vector<double> zeros(loud.size(), 0.0);
    for (int i = 0; i < static_cast<int>(10 * kBaseRate / kBlock); ++i) runner.Run(zeros, out);
  }
  const std::vector<double> in = silence ? std::vector<double>(loud.size(), 0.0) : loud;
  for (auto _ : state) {
    runner.Run(in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_sample"] =
      benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: oversampling factor, then 0 for a loud signal, 1 for the silence after one, 2 for that
// silence with subnormals flushed.
#define FLAVOR_BENCHMARK(Model) \
  BENCHMARK_TEMPLATE(BM_Flavor, Model)->ArgNames({"x", "silence"})->ArgsProduct({{2, 4}, {0, 1, 2}})

FLAVOR_BENCHMARK(fe::CreamFilter);
FLAVOR_BENCHMARK(fe::AcidFilter);
FLAVOR_BENCHMARK(fe::LiquidFilter);
FLAVOR_BENCHMARK(fe::SandFilter);
FLAVOR_BENCHMARK(fe::ScreamFilter);
FLAVOR_BENCHMARK(fe::ChaosFilter);
FLAVOR_BENCHMARK(fe::GateFilter);
FLAVOR_BENCHMARK(fe::TwinFilter);
FLAVOR_BENCHMARK(fe::CombFilter);
FLAVOR_BENCHMARK(fe::WahFilter);
FLAVOR_BENCHMARK(fe::ChipFilter);

}  // namespace
