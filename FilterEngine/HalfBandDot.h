#pragma once

namespace fe {

// The 32 even taps of a half-band stage against 32 samples, read one apart (the interpolator)
// or two apart (the decimator). Tap m goes into partial sum m % 4 and the four sums are added
// pairwise at the end; every processor path rounds exactly so, so results never depend on it.
// `interleavedTaps` is the same 32 taps in groups of four ordered 0, 2, 1, 3 (InterleaveTaps).
double EvenTapsDot(const double* evenTaps, const double* x);
double EvenTapsDotStride2(const double* evenTaps, const double* interleavedTaps, const double* x);

// Fills `interleavedTaps` from `evenTaps` for EvenTapsDotStride2.
void InterleaveTaps(const double* evenTaps, double* interleavedTaps);

}  // namespace fe
