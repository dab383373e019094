#pragma once

#include <algorithm>

namespace iplug::igraphics {

// An axis-aligned rectangle in points (left, top, right, bottom). Contains() is half-open, so
// neighbouring rectangles that share an edge never both claim a point on it.
struct IRECT {
  float L = 0.f, T = 0.f, R = 0.f, B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  bool Empty() const { return !(R > L && B > T); }

  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  bool Contains(const IRECT& r) const { return r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  bool Intersects(const IRECT& r) const { return L < r.R && r.L < R && T < r.B && r.T < B; }

  IRECT GetTranslated(float dx, float dy) const { return {L + dx, T + dy, R + dx, B + dy}; }
  // Grows by p on every side (shrinks for negative p).
  IRECT GetPadded(float p) const { return {L - p, T - p, R + p, B + p}; }
  IRECT GetInset(float p) const { return GetPadded(-p); }
  IRECT GetFromTop(float h) const { return {L, T, R, T + h}; }
  IRECT GetFromBottom(float h) const { return {L, B - h, R, B}; }
  IRECT GetReducedFromTop(float h) const { return {L, T + h, R, B}; }
  IRECT GetCentredInside(float w, float h) const {
    return {MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h};
  }
  IRECT Intersect(const IRECT& r) const {
    IRECT out{std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B)};
    return out.Empty() ? IRECT{} : out;
  }

  bool operator==(const IRECT&) const = default;
};

}  // namespace iplug::igraphics
