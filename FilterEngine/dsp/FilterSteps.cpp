/*
 * Turns a bounded cutoff into a tangent gain.
 */
#include "FilterEngine/dsp/FilterSteps.h"

#include <algorithm>
#include <numbers>

namespace fe {

double Prewarp(double freq, double fs) {
  // Near fs / 2 the tangent would diverge.
  const double f = freq < 1.0 ? 1.0 : std::min(freq, 0.49 * fs);
  return std::tan(std::numbers::pi * f / fs);
}

}  // namespace fe
