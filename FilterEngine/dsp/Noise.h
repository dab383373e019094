#pragma once
#include <cstdint>

namespace fe {

// The linear congruential step behind every noise source of the engine, its tests and its
// benchmarks.
constexpr std::uint32_t kNoiseMultiplier = 1664525u;
constexpr std::uint32_t kNoiseIncrement = 1013904223u;

// One step of the seeded sequence: advances `seed` and returns a value uniform in [-1, 1) from
// its top 24 bits, so equal seeds give equal noise everywhere.
inline double NextUniform(std::uint32_t& seed) {
  seed = seed * kNoiseMultiplier + kNoiseIncrement;
  return static_cast<double>(seed >> 8) * 0x1p-23 - 1.0;
}

// Advances `seed` past `draws` values of the sequence without drawing them: the steps compose
// by squaring, so this takes log2(draws) rounds.
inline void SkipUniform(std::uint32_t& seed, int draws) {
  std::uint32_t multiplier = kNoiseMultiplier, increment = kNoiseIncrement;
  for (auto n = static_cast<std::uint32_t>(draws); n != 0; n >>= 1) {
    if (n & 1u) seed = seed * multiplier + increment;
    increment = increment * multiplier + increment;
    multiplier *= multiplier;
  }
}

}  // namespace fe
