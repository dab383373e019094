#pragma once
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fe {

// The left and right channel's samples side by side, so that a model templated on its sample
// type steps both channels with one instruction stream. Every operation here acts on each lane
// exactly as the same operation on a double acts on that channel (same rounding, same order,
// the same operand returned by Min and Max), so the pair computes bit for bit what two
// channel-by-channel runs compute. The overloads for double below give templated models one
// spelling for both.
#if defined(__SSE2__)

struct LaneMask {
  __m128d bits;
};

struct LanePair {
  __m128d v;

  LanePair() : v(_mm_setzero_pd()) {}
  LanePair(double both) : v(_mm_set1_pd(both)) {}  // implicit: broadcasts constants and coefficients
  LanePair(double left, double right) : v(_mm_set_pd(right, left)) {}
  explicit LanePair(__m128d bits) : v(bits) {}

  double Left() const { return _mm_cvtsd_f64(v); }
  double Right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

inline LanePair operator+(LanePair a, LanePair b) { return LanePair(_mm_add_pd(a.v, b.v)); }
inline LanePair operator-(LanePair a, LanePair b) { return LanePair(_mm_sub_pd(a.v, b.v)); }
inline LanePair operator*(LanePair a, LanePair b) { return LanePair(_mm_mul_pd(a.v, b.v)); }
inline LanePair operator/(LanePair a, LanePair b) { return LanePair(_mm_div_pd(a.v, b.v)); }
inline LanePair operator-(LanePair a) { return LanePair(_mm_xor_pd(a.v, _mm_set1_pd(-0.0))); }
inline LanePair& operator+=(LanePair& a, LanePair b) { return a = a + b; }
inline LanePair& operator-=(LanePair& a, LanePair b) { return a = a - b; }
inline LanePair& operator*=(LanePair& a, LanePair b) { return a = a * b; }

inline LaneMask operator<(LanePair a, LanePair b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline LaneMask operator<=(LanePair a, LanePair b) { return {_mm_cmple_pd(a.v, b.v)}; }
inline LaneMask operator>(LanePair a, LanePair b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
inline LaneMask operator>=(LanePair a, LanePair b) { return {_mm_cmpge_pd(a.v, b.v)}; }
inline LaneMask operator&&(LaneMask a, LaneMask b) { return {_mm_and_pd(a.bits, b.bits)}; }
inline LaneMask operator||(LaneMask a, LaneMask b) { return {_mm_or_pd(a.bits, b.bits)}; }

inline bool Any(LaneMask m) { return _mm_movemask_pd(m.bits) != 0; }
inline bool All(LaneMask m) { return _mm_movemask_pd(m.bits) == 0b11; }
// Per lane: m ? a : b.
inline LanePair Select(LaneMask m, LanePair a, LanePair b) {
  return LanePair(_mm_or_pd(_mm_and_pd(m.bits, a.v), _mm_andnot_pd(m.bits, b.v)));
}
// std::min(a, b) and std::max(a, b) lane by lane: a comes back when the comparison fails.
inline LanePair Min(LanePair a, LanePair b) { return LanePair(_mm_min_pd(b.v, a.v)); }
inline LanePair Max(LanePair a, LanePair b) { return LanePair(_mm_max_pd(b.v, a.v)); }
inline LanePair Abs(LanePair a) { return LanePair(_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)); }
inline LanePair Sqrt(LanePair a) { return LanePair(_mm_sqrt_pd(a.v)); }

#else

// The same interface on processors without SSE2: two doubles stepped one after the other.
struct LaneMask {
  bool left, right;
};

struct LanePair {
  double l = 0.0, r = 0.0;

  LanePair() = default;
  LanePair(double both) : l(both), r(both) {}  // implicit: broadcasts constants and coefficients
  LanePair(double left, double right) : l(left), r(right) {}

  double Left() const { return l; }
  double Right() const { return r; }
};

inline LanePair operator+(LanePair a, LanePair b) { return {a.l + b.l, a.r + b.r}; }
inline LanePair operator-(LanePair a, LanePair b) { return {a.l - b.l, a.r - b.r}; }
inline LanePair operator*(LanePair a, LanePair b) { return {a.l * b.l, a.r * b.r}; }
inline LanePair operator/(LanePair a, LanePair b) { return {a.l / b.l, a.r / b.r}; }
inline LanePair operator-(LanePair a) { return {-a.l, -a.r}; }
inline LanePair& operator+=(LanePair& a, LanePair b) { return a = a + b; }
inline LanePair& operator-=(LanePair& a, LanePair b) { return a = a - b; }
inline LanePair& operator*=(LanePair& a, LanePair b) { return a = a * b; }

inline LaneMask operator<(LanePair a, LanePair b) { return {a.l < b.l, a.r < b.r}; }
inline LaneMask operator<=(LanePair a, LanePair b) { return {a.l <= b.l, a.r <= b.r}; }
inline LaneMask operator>(LanePair a, LanePair b) { return {a.l > b.l, a.r > b.r}; }
inline LaneMask operator>=(LanePair a, LanePair b) { return {a.l >= b.l, a.r >= b.r}; }
inline LaneMask operator&&(LaneMask a, LaneMask b) { return {a.left && b.left, a.right && b.right}; }
inline LaneMask operator||(LaneMask a, LaneMask b) { return {a.left || b.left, a.right || b.right}; }

inline bool Any(LaneMask m) { return m.left || m.right; }
inline bool All(LaneMask m) { return m.left && m.right; }
inline LanePair Select(LaneMask m, LanePair a, LanePair b) { return {m.left ? a.l : b.l, m.right ? a.r : b.r}; }
inline LanePair Min(LanePair a, LanePair b) { return {std::min(a.l, b.l), std::min(a.r, b.r)}; }
inline LanePair Max(LanePair a, LanePair b) { return {std::max(a.l, b.l), std::max(a.r, b.r)}; }
inline LanePair Abs(LanePair a) { return {std::fabs(a.l), std::fabs(a.r)}; }
inline LanePair Sqrt(LanePair a) { return {std::sqrt(a.l), std::sqrt(a.r)}; }

#endif

// Mixed operands: a double broadcasts to both lanes.
inline LanePair operator+(LanePair a, double b) { return a + LanePair(b); }
inline LanePair operator+(double a, LanePair b) { return LanePair(a) + b; }
inline LanePair operator-(LanePair a, double b) { return a - LanePair(b); }
inline LanePair operator-(double a, LanePair b) { return LanePair(a) - b; }
inline LanePair operator*(LanePair a, double b) { return a * LanePair(b); }
inline LanePair operator*(double a, LanePair b) { return LanePair(a) * b; }
inline LanePair operator/(LanePair a, double b) { return a / LanePair(b); }
inline LanePair operator/(double a, LanePair b) { return LanePair(a) / b; }
inline LaneMask operator<(LanePair a, double b) { return a < LanePair(b); }
inline LaneMask operator<=(LanePair a, double b) { return a <= LanePair(b); }
inline LaneMask operator>(LanePair a, double b) { return a > LanePair(b); }
inline LaneMask operator>=(LanePair a, double b) { return a >= LanePair(b); }

inline LanePair Clamp(LanePair v, double lo, double hi) { return Min(Max(v, LanePair(lo)), LanePair(hi)); }

// The one-channel spellings of the same operations.
inline bool Any(bool m) { return m; }
inline bool All(bool m) { return m; }
inline double Select(bool m, double a, double b) { return m ? a : b; }
inline double Min(double a, double b) { return std::min(a, b); }
inline double Max(double a, double b) { return std::max(a, b); }
inline double Abs(double a) { return std::fabs(a); }
inline double Sqrt(double a) { return std::sqrt(a); }
inline double Clamp(double v, double lo, double hi) { return std::clamp(v, lo, hi); }

}  // namespace fe
