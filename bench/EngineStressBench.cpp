// The engine under the loads that the steady benchmarks leave out, per flavour and quality at
// 48 kHz in 64-frame blocks, prepared as the plug-in prepares it: the performance layer
// engaged; the loud input and then the digital silence after it with FTZ/DAZ off (a tail
// that sank into subnormals would show here as a slowdown); and the time of every single
// block of a scripted run with flavour hops and quality switches (median, 99th percentile,
// worst). The "RTF" counter is seconds of audio per second of CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/ScopedFlushToZero.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kInputFrames = 10 * 48000;

struct StereoInput {
  std::vector<float> left, right;
};

// Ten seconds of a 110 Hz saw plus noise at -6 dBFS, seeded, different on each side.
const StereoInput& Input() {
  static const StereoInput input = [] {
    StereoInput in{std::vector<float>(kInputFrames), std::vector<float>(kInputFrames)};
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double phase = 0.0;
    for (int n = 0; n < kInputFrames; ++n) {
      phase += 110.0 / kRate;
      if (phase >= 1.0) phase -= 1.0;
      in.left[n] = static_cast<float>(0.35 * (2.0 * phase - 1.0) + 0.15 * noise(rng));
      in.right[n] = static_cast<float>(0.35 * (1.0 - 2.0 * phase) + 0.15 * noise(rng));
    }
    return in;
  }();
  return input;
}

// An engine prepared as the plug-in prepares it.
std::unique_ptr<fe::FilterEngine> MakeEngine(int flavor, bool highQuality) {
  auto engine = std::make_unique<fe::FilterEngine>();
  engine->Init(kRate, kBlock);
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i == fe::kPing || i == fe::kPerfStrike) continue;
    engine->SetParam(static_cast<fe::PParam>(i), fe::kPSpecs[i].def);
  }
  engine->SetParam(fe::kFlavor, flavor);
  engine->SetParam(fe::kProcessing, highQuality ? 1.0 : 0.0);
  return engine;
}

// Plays the input in 64-frame stereo blocks, one block per iteration.
void PlayBlocks(benchmark::State& state, fe::FilterEngine& engine) {
  const StereoInput& in = Input();
  std::vector<float> left(kBlock), right(kBlock);
  int pos = 0;
  for (auto _ : state) {
    std::copy_n(in.left.begin() + pos, kBlock, left.begin());
    std::copy_n(in.right.begin() + pos, kBlock, right.begin());
    pos = pos + 2 * kBlock > kInputFrames ? 0 : pos + kBlock;
    engine.SetTempo(120.0);
    engine.Process(left.data(), right.data(), kBlock, nullptr);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["RTF"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
  state.SetLabel(fe::FlavorName(static_cast<fe::FlavorId>(state.range(0))));
}

void BM_EnginePerfActive(benchmark::State& state) {
  const fe::ScopedFlushToZero flushToZero;
  auto engine = MakeEngine(static_cast<int>(state.range(0)), state.range(1) != 0);
  engine->SetParam(fe::kPerfXY, 1.0);
  engine->SetParam(fe::kPerfX, 0.7);
  engine->SetParam(fe::kPerfY, 0.6);
  PlayBlocks(state, *engine);
}

// FTZ/DAZ off, as a host that forgets them would run us: the loud input, then (silence 1)
// the digital silence after it, once every tail has had two seconds to decay.
void BM_EngineNoFtz(benchmark::State& state) {
  const fe::ScopedFlushToZero keepDenormals(false);
  auto engine = MakeEngine(static_cast<int>(state.range(0)), state.range(1) != 0);
  const bool silence = state.range(2) != 0;
  if (silence) {
    const StereoInput& in = Input();
    std::vector<float> left(kBlock), right(kBlock);
    for (int b = 0; b < 3 * static_cast<int>(kRate) / kBlock; ++b) {
      const bool burst = b < static_cast<int>(kRate) / kBlock;
      for (int i = 0; i < kBlock; ++i) {
        left[i] = burst ? in.left[b * kBlock + i] : 0.0f;
        right[i] = burst ? in.right[b * kBlock + i] : 0.0f;
      }
      engine->Process(left.data(), right.data(), kBlock, nullptr);
    }
    std::vector<float> zeros(kBlock, 0.0f), zerosR(kBlock, 0.0f);
    for (auto _ : state) {
      std::fill(zeros.begin(), zeros.end(), 0.0f);
      std::fill(zerosR.begin(), zerosR.end(), 0.0f);
      engine->SetTempo(120.0);
      engine->Process(zeros.data(), zerosR.data(), kBlock, nullptr);
      benchmark::DoNotOptimize(zeros.data());
      benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["RTF"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
    state.SetLabel(fe::FlavorName(static_cast<fe::FlavorId>(state.range(0))));
  } else {
    PlayBlocks(state, *engine);
  }
}

// Every block of a scripted 4-second run timed on its own: a flavour hop away and back every
// 100 ms (crossfades out of and into the flavour), a PROCESSING switch away and back every
// 500 ms (fades, the switch resets every instance), a fast LFO in the second half.
// Counters in microseconds: the median, the 99th percentile and the largest block.
void BM_EngineWorstBlock(benchmark::State& state) {
  const fe::ScopedFlushToZero flushToZero;
  const int flavor = static_cast<int>(state.range(0));
  const bool highQuality = state.range(1) != 0;
  const StereoInput& in = Input();
  std::vector<float> left(kBlock), right(kBlock);
  const int blocks = 4 * static_cast<int>(kRate) / kBlock;
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(blocks) * 4);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = MakeEngine(flavor, highQuality);
    state.ResumeTiming();
    for (int b = 0; b < blocks; ++b) {
      std::copy_n(in.left.begin() + b * kBlock, kBlock, left.begin());
      std::copy_n(in.right.begin() + b * kBlock, kBlock, right.begin());
      const int ms = b * kBlock * 1000 / static_cast<int>(kRate);
      const int blockMs = kBlock * 1000 / static_cast<int>(kRate) + 1;
      const auto at = [&](int period, int offset) { return (ms - offset) % period < blockMs && ms >= offset; };
      if (at(200, 0)) engine->SetParam(fe::kFlavor, (flavor + 1 + b % 9) % fe::kNumFlavors);
      if (at(200, 100)) engine->SetParam(fe::kFlavor, flavor);
      if (at(1000, 250)) engine->SetParam(fe::kProcessing, highQuality ? 0.0 : 1.0);
      if (at(1000, 750)) engine->SetParam(fe::kProcessing, highQuality ? 1.0 : 0.0);
      if (b == blocks / 2) {
        engine->SetParam(fe::kSource, 1);
        engine->SetParam(fe::kSpeed, 0.9);
      }
      engine->SetTempo(120.0);
      const auto start = std::chrono::steady_clock::now();
      engine->Process(left.data(), right.data(), kBlock, nullptr);
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      benchmark::DoNotOptimize(left.data());
    }
  }
  std::sort(micros.begin(), micros.end());
  const auto quantile = [&](double q) { return micros[static_cast<std::size_t>(q * (micros.size() - 1))]; };
  state.counters["p50_us"] = quantile(0.5);
  state.counters["p99_us"] = quantile(0.99);
  state.counters["max_us"] = micros.back();
  state.SetLabel(fe::FlavorName(static_cast<fe::FlavorId>(flavor)));
}

void FlavorTimesQuality(benchmark::internal::Benchmark* b) {
  b->ArgNames({"flavor", "x4"})->ArgsProduct({benchmark::CreateDenseRange(0, fe::kNumFlavors - 1, 1), {0, 1}});
}

void FlavorTimesQualityTimesSilence(benchmark::internal::Benchmark* b) {
  b->ArgNames({"flavor", "x4", "silence"})
      ->ArgsProduct({benchmark::CreateDenseRange(0, fe::kNumFlavors - 1, 1), {0, 1}, {0, 1}});
}

BENCHMARK(BM_EnginePerfActive)->Apply(FlavorTimesQuality);
BENCHMARK(BM_EngineNoFtz)->Apply(FlavorTimesQualityTimesSilence);
BENCHMARK(BM_EngineWorstBlock)->Apply(FlavorTimesQuality)->Iterations(2)->Unit(benchmark::kMillisecond);

// The figures only mean something next to the compiler and flags that made them.
const bool kContextAdded = [] {
  benchmark::AddCustomContext("compiler", "g++ " __VERSION__);
#ifdef VANTREL_BENCH_FLAGS
  benchmark::AddCustomContext("flags", VANTREL_BENCH_FLAGS);
#endif
  return true;
}();

}  // namespace
