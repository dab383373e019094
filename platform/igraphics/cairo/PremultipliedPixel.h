#pragma once
#include <cstdint>

namespace iplug::igraphics {

// One straight-alpha RGBA pixel as Cairo's ARGB32 holds it: premultiplied, rounded to nearest.
inline uint32_t PremultipliedPixel(const unsigned char* rgba) {
  const uint32_t a = rgba[3];
  const auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (premultiply(rgba[0]) << 16) | (premultiply(rgba[1]) << 8) | premultiply(rgba[2]);
}

}  // namespace iplug::igraphics
