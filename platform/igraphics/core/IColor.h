#pragma once

#include <algorithm>

namespace iplug::igraphics {

// A colour with straight (not premultiplied) alpha, each channel 0..255.
struct IColor {
  int A = 255, R = 0, G = 0, B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  // The same colour with its alpha scaled by opacity (0..1).
  IColor WithOpacity(float opacity) const {
    const float o = std::clamp(opacity, 0.f, 1.f);
    return {static_cast<int>(A * o + 0.5f), R, G, B};
  }
  IColor WithAlpha(int alpha) const { return {std::clamp(alpha, 0, 255), R, G, B}; }

  constexpr bool operator==(const IColor&) const = default;
};

inline constexpr IColor COLOR_TRANSPARENT{0, 0, 0, 0};
inline constexpr IColor COLOR_BLACK{255, 0, 0, 0};
inline constexpr IColor COLOR_WHITE{255, 255, 255, 255};
inline constexpr IColor COLOR_GRAY{255, 127, 127, 127};
inline constexpr IColor COLOR_LIGHT_GRAY{255, 200, 200, 200};
inline constexpr IColor COLOR_MID_GRAY{255, 160, 160, 160};
inline constexpr IColor COLOR_DARK_GRAY{255, 70, 70, 70};
inline constexpr IColor COLOR_RED{255, 255, 0, 0};
inline constexpr IColor COLOR_GREEN{255, 0, 255, 0};
inline constexpr IColor COLOR_BLUE{255, 0, 0, 255};

enum class EBlend {
  Default  // source over
};

// How a draw is composited: always source-over, with an overall weight 0..1.
struct IBlend {
  EBlend method = EBlend::Default;
  float weight = 1.f;

  IBlend() = default;
  IBlend(EBlend m, float w) : method(m), weight(w) {}
};

// The weight of an optional blend (none means fully opaque).
inline float BlendWeight(const IBlend* blend) { return blend ? std::clamp(blend->weight, 0.f, 1.f) : 1.f; }

}  // namespace iplug::igraphics
