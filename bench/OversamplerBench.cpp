// Cost of one channel's rate change, up and back down, per base-rate sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FilterEngine/Oversampler.h"

namespace {

constexpr int kBlock = 64;

void BM_OversamplerRoundTrip(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  fe::Oversampler os;
  os.Init(kBlock);
  os.factor = factor;
  os.stageA.oddPhase = factor == 4 ? 1 : 0;
  std::vector<double> in(kBlock);
  for (int i = 0; i < kBlock; ++i) in[i] = 0.5 * std::sin(0.1 * i);
  std::vector<double> wet(kBlock * factor);
  std::vector<double> out(kBlock);
  for (auto _ : state) {
    const double* up = os.Up(in.data(), kBlock);
    // The flavour sits here in the engine; the copy stands in for its write-out.
    std::copy(up, up + kBlock * factor, wet.begin());
    os.Down(wet.data(), kBlock, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_sample"] =
      benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OversamplerRoundTrip)->Arg(2)->Arg(4);

}  // namespace
