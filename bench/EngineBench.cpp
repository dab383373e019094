// Real-time factor of the whole engine per flavour and quality: 48 kHz stereo in 64-frame
// blocks with flush-to-zero and denormals-are-zero set as the plug-in sets them. The RTF
// counter is seconds of audio per second of CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/ScopedFlushToZero.h"
#include "FilterEngine/dsp/Noise.h"

namespace {

constexpr int kBlock = 64;
constexpr double kRate = 48000.0;
constexpr int kInputFrames = 10 * 48000;

// Ten seconds of a 110 Hz saw plus noise at about -6 dBFS, the same for every run.
const std::vector<float>& Input() {
  static const std::vector<float> input = [] {
    std::vector<float> x(kInputFrames);
    std::uint32_t seed = 2024;
    for (int n = 0; n < kInputFrames; ++n) {
      const double noise = 0.5 * fe::NextUniform(seed);
      const double saw = 2.0 * std::fmod(110.0 * n / kRate, 1.0) - 1.0;
      x[n] = static_cast<float>(0.4 * saw + 0.2 * noise);
    }
    return x;
  }();
  return input;
}

enum class Variant { kSteady, kMono, kFastLfo, kCrossfade };

void RunEngine(benchmark::State& state, Variant variant) {
  const fe::ScopedFlushToZero flushToZero;
  const int flavor = static_cast<int>(state.range(0));
  const double processing = static_cast<double>(state.range(1));

  auto engine = std::make_unique<fe::FilterEngine>();
  engine->Init(kRate, kBlock);
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i != fe::kPing && i != fe::kPerfStrike) engine->SetParam(static_cast<fe::PParam>(i), fe::kPSpecs[i].def);
  }
  engine->SetParam(fe::kFlavor, flavor);
  engine->SetParam(fe::kProcessing, processing);
  if (variant == Variant::kFastLfo) {
    engine->SetParam(fe::kSource, 1);
    engine->SetParam(fe::kSpeed, 0.9);  // about 700 Hz
    engine->SetParam(fe::kMove, 0.3);
  }
  const int otherFlavor = flavor == fe::kFlavorCream ? fe::kFlavorLiquid : fe::kFlavorCream;
  const bool canCrossfade = fe::MinOversampleFor(otherFlavor) <= engine->Oversampling();

  const std::vector<float>& input = Input();
  std::vector<float> left(kBlock), right(kBlock);
  int pos = 0;
  int64_t blocks = 0;
  for (auto _ : state) {
    if (variant == Variant::kCrossfade && canCrossfade && blocks % 16 == 0) {
      engine->SetParam(fe::kFlavor, (blocks / 16) % 2 ? otherFlavor : flavor);
    }
    std::copy_n(input.begin() + pos, kBlock, left.begin());
    std::copy_n(input.begin() + pos, kBlock, right.begin());
    engine->Process(left.data(), variant == Variant::kMono ? nullptr : right.data(), kBlock, nullptr);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    pos = (pos + kBlock) % (kInputFrames - kBlock);
    ++blocks;
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["RTF"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
  state.SetLabel(fe::FlavorName(static_cast<fe::FlavorId>(flavor)));
}

void BM_EngineSteady(benchmark::State& state) { RunEngine(state, Variant::kSteady); }
void BM_EngineMono(benchmark::State& state) { RunEngine(state, Variant::kMono); }
void BM_EngineFastLfo(benchmark::State& state) { RunEngine(state, Variant::kFastLfo); }
// A flavour flip every 1024 frames: about half of the time is spent crossfading.
void BM_EngineCrossfade(benchmark::State& state) { RunEngine(state, Variant::kCrossfade); }

// The copy of the input into the work buffers that every engine benchmark pays as well.
void BM_EngineCopyOnly(benchmark::State& state) {
  const std::vector<float>& input = Input();
  std::vector<float> left(kBlock), right(kBlock);
  int pos = 0;
  for (auto _ : state) {
    std::copy_n(input.begin() + pos, kBlock, left.begin());
    std::copy_n(input.begin() + pos, kBlock, right.begin());
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    pos = (pos + kBlock) % (kInputFrames - kBlock);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void AllFlavoursBothQualities(benchmark::internal::Benchmark* b) {
  b->ArgNames({"flavor", "processing"});
  b->ArgsProduct({benchmark::CreateDenseRange(0, fe::kNumFlavors - 1, 1), {0, 1}});
}

BENCHMARK(BM_EngineSteady)->Apply(AllFlavoursBothQualities);
BENCHMARK(BM_EngineMono)->Apply(AllFlavoursBothQualities);
BENCHMARK(BM_EngineFastLfo)->Apply(AllFlavoursBothQualities);
BENCHMARK(BM_EngineCrossfade)->Apply(AllFlavoursBothQualities);
BENCHMARK(BM_EngineCopyOnly);

}  // namespace
