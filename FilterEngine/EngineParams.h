#pragma once
#include <cstdint>

namespace fe {

// The oversampling factors PROCESSING asks for: x2 on "Med", x4 on "High".
inline constexpr int32_t kMedFactor = 2;
inline constexpr int32_t kHighFactor = 4;

// The six core settings and the oversampling request, applied together so that a
// flavour and the factor it needs change in one step.
struct EngineParams {
  int32_t flavor = 0;
  double cutoff = 1000.0;
  double peak = 0.0;
  double type = 0.0;
  double drive = 0.0;
  double mix = 1.0;
  // kHighFactor asks for x4, anything else for x2; a flavour that needs more runs at its least.
  int32_t oversample = kMedFactor;
};

}  // namespace fe
