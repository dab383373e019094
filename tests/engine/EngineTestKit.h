#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "FilterEngine/FilterEngine.h"

// Small helpers shared by the engine tests: an engine prepared the way the plug-in prepares
// it, and the signals the tests feed it.
namespace engine_test {

// Every parameter but the two one-shots, as the plug-in sends them after Init.
inline void PushValues(fe::FilterEngine& engine, const double* values) {
  for (int i = 0; i < fe::kNumParams; ++i) {
    if (i == fe::kPing || i == fe::kPerfStrike) continue;
    engine.SetParam(static_cast<fe::PParam>(i), values[i]);
  }
}

inline void PushDefaults(fe::FilterEngine& engine) {
  double values[fe::kNumParams];
  for (int i = 0; i < fe::kNumParams; ++i) values[i] = fe::kPSpecs[i].def;
  PushValues(engine, values);
}

inline std::unique_ptr<fe::FilterEngine> MakeEngine(double rate = 48000.0, int maxBlock = 64) {
  auto engine = std::make_unique<fe::FilterEngine>();
  engine->Init(rate, maxBlock);
  PushDefaults(*engine);
  return engine;
}

inline std::vector<float> Noise(int frames, double amplitude, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  std::vector<float> out(frames);
  for (float& s : out) s = static_cast<float>(dist(rng));
  return out;
}

inline std::vector<float> Sine(int frames, double hz, double amplitude, double rate = 48000.0) {
  std::vector<float> out(frames);
  for (int n = 0; n < frames; ++n)
    out[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * n / rate));
  return out;
}

// Runs whole signals through the engine in blocks of `block` frames (right may be null).
inline void RunBlocks(fe::FilterEngine& engine, float* left, float* right, int frames, int block = 64) {
  for (int pos = 0; pos < frames; pos += block) {
    const int n = frames - pos < block ? frames - pos : block;
    engine.Process(left + pos, right ? right + pos : nullptr, n, nullptr);
  }
}

}  // namespace engine_test
