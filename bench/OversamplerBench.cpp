// Cost of the rate change, up and back down, per base-rate sample: one channel, and both
// channels one at a time or side by side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FilterEngine/oversampling/Oversampler.h"
#include "FilterEngine/oversampling/PairedOversampler.h"

namespace {

constexpr int kBlock = 64;

void BM_OversamplerRoundTrip(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  fe::Oversampler os;
  os.Init(kBlock);
  os.factor = factor;
  // The phase depends on the rate, 1 at 4x and 0 at 2x, so it is set together with factor and has
  // to follow any change to it.
  os.stageA.oddPhase = factor == 4 ? 1 : 0;
  std::vector<double> in(kBlock);
  for (int i = 0; i < kBlock; ++i) in[i] = 0.5 * std::sin(0.1 * i);
  // Room for one block at the raised rate: 64 * 4 = 256 samples at 4x.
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
  // The inverted rate is time per sample: a round trip of 6.4 us over 64 samples reads as 100 ns.
  state.counters["per_sample"] =
      benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OversamplerRoundTrip)->Arg(2)->Arg(4);

void BM_OversamplerStereoRoundTrip(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  // The second argument picks the path: 0 runs the channels one after the other, 1 runs them as a
  // pair.
  const bool sideBySide = state.range(1) != 0;
  fe::Oversampler os[2];
  for (fe::Oversampler& o : os) {
    o.Init(kBlock);
    o.factor = factor;
    o.stageA.oddPhase = factor == 4 ? 1 : 0;
  }
  fe::PairedOversampler paired;
  paired.Init(kBlock);
  std::vector<double> in[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
  for (int i = 0; i < kBlock; ++i) {
    in[0][i] = 0.5 * std::sin(0.1 * i);
    in[1][i] = 0.5 * std::cos(0.07 * i);
  }
  std::vector<double> out[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
  for (auto _ : state) {
    if (sideBySide) {
      paired.Up(os[0], os[1], in[0].data(), in[1].data(), kBlock);
      // The raised signal is read from each oversampler's own buf, so the pair still works on the
      // state of os[0] and os[1].
      paired.Down(os[0], os[1], os[0].buf.data(), os[1].buf.data(), kBlock, out[0].data(), out[1].data());
    } else {
      for (int c = 0; c < 2; ++c) {
        const double* up = os[c].Up(in[c].data(), kBlock);
        // Down reads straight from what Up returned, without the copy the one-channel benchmark
        // makes, so the two benchmarks' figures differ by more than the channel count.
        os[c].Down(up, kBlock, out[c].data());
      }
    }
    benchmark::DoNotOptimize(out[0].data());
    benchmark::DoNotOptimize(out[1].data());
    benchmark::ClobberMemory();
  }
  // kBlock counts frames here, so the figure covers both channels of one frame.
  state.counters["per_sample"] =
      benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OversamplerStereoRoundTrip)->ArgNames({"x", "paired"})->ArgsProduct({{2, 4}, {0, 1}});

}  // namespace
