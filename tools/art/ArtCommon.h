#pragma once
// Small helpers every drawing of the art generator shares: colours as Cairo wants them, a
// deterministic hash for noise, and writing a surface out.
#include <cairo.h>

#include <cstdint>
#include <filesystem>

#include "plugin/editor/FlavorPalette.h"

namespace art {

struct Colour {
  double r, g, b;
};

inline Colour FromRgb(const vantrel_ui::Rgb& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }
inline Colour Mix(const Colour& a, const Colour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{1, 1, 1};
inline void Source(cairo_t* cr, const Colour& c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The same noise on every machine and every build.
inline uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Writes the surface as a PNG, and beside it in the form the app keeps it in (KeptImage), and
// releases it; false (reported) when a file cannot be written.
bool Save(cairo_surface_t* surface, const std::filesystem::path& path);

}  // namespace art
