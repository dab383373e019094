#pragma once
#include <cmath>

namespace fe {

// One-pole high-pass that keeps the shapers' DC offset out of the output. Tiny values
// are flushed to exactly 0 so that a decaying tail never lingers as denormals.
struct DcBlocker {
  double x1 = 0.0;
  double y1 = 0.0;
  double r = 0.999;

  double Process(double y) {
    double v = y - x1 + r * y1;
    if (std::fabs(v) < 1e-6) v = 0.0;
    x1 = y;
    y1 = v;
    return v;
  }

  void Clear() { x1 = y1 = 0.0; }
};

}  // namespace fe
