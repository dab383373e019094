#pragma once
#include <cstdint>

namespace fe {

// The six core settings and the oversampling request, applied together so that a
// flavour and the factor it needs change in one step.
struct EngineParams {
  int32_t flavor = 0;
  double cutoff = 1000.0;
  double peak = 0.0;
  double type = 0.0;
  double drive = 0.0;
  double mix = 1.0;
  // 1, 2, 3 or 4 ask for factor 1, 2, 2 or 4; anything else for 2.
  int32_t oversample = 2;
};

}  // namespace fe
