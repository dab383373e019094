#pragma once

namespace fe {

// One Sallen-Key style section (low-pass or high-pass) with a saturating summing stage and a
// shaped one-pole feedback path, its loop solved through the previous sample's shaper ratio.
// The owning flavour sets g, k and their ramps.
struct K35Section {
  double s1 = 0.0;
  double s2 = 0.0;
  double s3 = 0.0;
  double fbRatio = 1.0;
  double g = 0.0;
  double gInc = 0.0;
  double k = 0.0;
  double kInc = 0.0;
  bool highpass = false;

  // Back to silence; the coefficients and the section kind stay.
  void Clear();
  double Process(double x);
};

}  // namespace fe
