#pragma once
#include <cmath>

namespace fe {

// The gain factor of a level in dB.
inline double DbToGain(double dB) { return std::pow(10.0, dB / 20.0); }

}  // namespace fe
