#pragma once
#include <array>

#include "FilterEngine/Params.h"

namespace fe {

// One factory preset: plain (not normalised) values in PParam order.
struct FactoryPreset {
  const char* name;
  const char* useWith;
  double values[kNumParams];
};

constexpr int kNumFactoryPresets = 23;

// The read-only bank: "Init", then two records per flavour in FlavorId order. Built once on
// first use (thread-safe); every call returns the same storage.
const std::array<FactoryPreset, kNumFactoryPresets>& FactoryPresets();

}  // namespace fe
