#pragma once
#include <cstdint>

namespace fe {

// One step of the seeded sequence that every noise source of the engine, its tests and its
// benchmarks draws from: advances `seed` and returns a value uniform in [-1, 1) from its top
// 24 bits, so equal seeds give equal noise everywhere.
inline double NextUniform(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<double>(seed >> 8) * 0x1p-23 - 1.0;
}

}  // namespace fe
