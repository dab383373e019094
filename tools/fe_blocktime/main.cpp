// fe_blocktime [seconds]: times every 64-frame audio block of a scripted performance that
// switches as often as a player could (a flavour hop every 100 ms, PROCESSING toggled, a
// fast LFO, strikes) and prints p50 / p99.9 / max per kind of block, in microseconds and as a
// share of the block period. Wall time (steady_clock) is what the audio thread lives by; the
// thread's CPU time beside it excludes preemption, which dominates on a busy machine.
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FilterEngine/FilterEngine.h"
#include "FilterEngine/ScopedFlushToZero.h"
#include "FilterEngine/dsp/Noise.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr double kPeriodUs = 1e6 * kBlock / kRate;
constexpr int kFlavourHopBlocks = 75;      // 100 ms
constexpr int kQualityToggleBlocks = 825;  // 1.1 s, so that every flavour meets both qualities
constexpr int kStrikeBlocks = 188;         // about 250 ms

enum Kind { kSteady, kCrossfadeStart, kCrossfading, kFading, kQualitySwitch, kNumKinds };
constexpr const char* kKindNames[kNumKinds] = {"steady", "crossfade start", "crossfading", "fading", "quality switch"};

struct Script {
  double values[fe::kNumParams];
  int flavor = 0;
  double processing = 1.0;

  Script() {
    for (int i = 0; i < fe::kNumParams; ++i) values[i] = fe::kPSpecs[i].def;
    values[fe::kSource] = 1;   // WAVE
    values[fe::kSpeed] = 0.9;  // about 700 Hz: coefficients every two samples
    values[fe::kMove] = 0.3;
    values[fe::kPeak] = 0.7;
    values[fe::kDrive] = 0.4;
  }

  // The plug-in's per-block hand-over: every parameter but the two one-shots, then a strike.
  void Apply(fe::FilterEngine& engine, int64_t block) {
    if (block % kFlavourHopBlocks == 0) flavor = static_cast<int>((block / kFlavourHopBlocks) % fe::kNumFlavors);
    if (block % kQualityToggleBlocks == 0) processing = (block / kQualityToggleBlocks) % 2 ? 0.0 : 1.0;
    values[fe::kFlavor] = flavor;
    values[fe::kProcessing] = processing;
    for (int i = 0; i < fe::kNumParams; ++i) {
      if (i != fe::kPing && i != fe::kPerfStrike) engine.SetParam(static_cast<fe::PParam>(i), values[i]);
    }
    if (block % kStrikeBlocks == 0) engine.Strike(1.0);
  }
};

void FillInput(std::vector<float>& left, std::vector<float>& right, int64_t block, uint32_t& seed) {
  for (int i = 0; i < kBlock; ++i) {
    const int64_t n = block * kBlock + i;
    const double noise = 0.5 * fe::NextUniform(seed);
    const double saw = 2.0 * std::fmod(110.0 * static_cast<double>(n) / kRate, 1.0) - 1.0;
    left[i] = static_cast<float>(0.4 * saw + 0.2 * noise);
    right[i] = static_cast<float>(0.4 * saw - 0.2 * noise);
  }
}

struct Snapshot {
  int oversample;
  int flavor;
  bool crossfading;
};

// A quality switch resets every instance at the silent point; a crossfade start selects (and
// resets) the new flavour's pair.
Kind Classify(const Snapshot& before, const fe::FilterEngine& after) {
  if (after.Oversampling() != before.oversample) return kQualitySwitch;
  if (after.RunningFlavor() != before.flavor) return kCrossfadeStart;
  if (before.crossfading || after.Crossfading()) return kCrossfading;
  if (after.Fading()) return kFading;
  return kSteady;
}

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e6 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_nsec);
}

double Percentile(std::vector<double> sorted, double q) {
  if (sorted.empty()) return 0.0;
  std::sort(sorted.begin(), sorted.end());
  const size_t index = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

void PrintRow(const char* name, const std::vector<double>& us) {
  if (us.empty()) return;
  const double p50 = Percentile(us, 0.5), p999 = Percentile(us, 0.999), max = Percentile(us, 1.0);
  std::printf("%-16s %7zu blocks  p50 %7.1f us (%5.2f %%)  p99.9 %7.1f us (%5.2f %%)  max %7.1f us (%5.2f %%)\n", name,
              us.size(), p50, 100.0 * p50 / kPeriodUs, p999, 100.0 * p999 / kPeriodUs, max, 100.0 * max / kPeriodUs);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  if (!(seconds > 0.0 && seconds <= 3600.0)) {
    std::fprintf(stderr, "usage: fe_blocktime [seconds (0..3600], default 20]\n");
    return 2;
  }
  const fe::ScopedFlushToZero flushToZero;

  auto engine = std::make_unique<fe::FilterEngine>();
  engine->Init(kRate, kBlock);
  Script script;
  std::vector<float> left(kBlock), right(kBlock);
  uint32_t seed = 77;

  const int64_t warmUpBlocks = static_cast<int64_t>(kRate / kBlock);  // one second, untimed
  const int64_t blocks = static_cast<int64_t>(seconds * kRate / kBlock);
  std::array<std::vector<double>, kNumKinds> wallByKind, cpuByKind;
  std::vector<double> wall, cpu;
  wall.reserve(blocks);
  cpu.reserve(blocks);
  for (int64_t b = 0; b < warmUpBlocks + blocks; ++b) {
    FillInput(left, right, b, seed);
    const Snapshot before{engine->Oversampling(), engine->RunningFlavor(), engine->Crossfading()};
    const double cpuStart = ThreadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    script.Apply(*engine, b);
    engine->Process(left.data(), right.data(), kBlock, nullptr);
    const auto end = std::chrono::steady_clock::now();
    const double cpuUs = ThreadCpuMicros() - cpuStart;
    if (b < warmUpBlocks) continue;
    const double wallUs = std::chrono::duration<double, std::micro>(end - start).count();
    const Kind kind = Classify(before, *engine);
    wall.push_back(wallUs);
    cpu.push_back(cpuUs);
    wallByKind[kind].push_back(wallUs);
    cpuByKind[kind].push_back(cpuUs);
  }

  std::printf("fe_blocktime: %.1f s at 48 kHz stereo, %lld blocks of %d frames (period %.1f us)\n", seconds,
              static_cast<long long>(blocks), kBlock, kPeriodUs);
  std::printf("wall time\n");
  PrintRow("all", wall);
  for (int k = 0; k < kNumKinds; ++k) PrintRow(kKindNames[k], wallByKind[k]);
  std::printf("thread CPU time\n");
  PrintRow("all", cpu);
  for (int k = 0; k < kNumKinds; ++k) PrintRow(kKindNames[k], cpuByKind[k]);
  return 0;
}
