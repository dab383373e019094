#pragma once
// The colours around the panel: for each flavour four profiles (left, right, top, bottom) of 16
// colours sampled evenly along that edge of the panel. The editor paints its margins from them
// and the art generator paints the plate's edges from them, so the two meet without a seam.
// CREAM's profiles are drawn by hand; every other flavour's run between its four corner colours,
// eased when one corner glows much brighter than the other so the glow stays in its corner.
#include <array>
#include <cstdint>

#include "plugin/editor/FlavorPalette.h"

namespace TawnyLark {

enum ProfileSide { kProfileLeft, kProfileRight, kProfileTop, kProfileBottom, kNumProfileSides };
inline constexpr int kProfileStops = 16;
inline constexpr int kProfileBytes = kProfileStops * 3;

namespace profiles_detail {

using vantrel_ui::Rgb;

struct Corners {
  Rgb topLeft, topRight, bottomLeft, bottomRight;
};

inline constexpr std::array<Corners, vantrel_ui::kNumPalettes> kCorners{{
    {{253, 245, 222}, {212, 191, 158}, {227, 207, 177}, {180, 158, 123}},
    {{216, 216, 212}, {196, 195, 190}, {167, 165, 160}, {160, 158, 152}},
    {{123, 115, 99}, {35, 34, 28}, {37, 36, 31}, {35, 34, 29}},
    {{105, 102, 98}, {23, 23, 22}, {28, 28, 27}, {19, 19, 18}},
    {{79, 139, 163}, {7, 62, 88}, {13, 69, 97}, {12, 64, 89}},
    {{44, 75, 98}, {37, 75, 98}, {48, 87, 114}, {31, 67, 93}},
    {{250, 243, 227}, {245, 237, 219}, {241, 233, 214}, {241, 233, 214}},
    {{243, 244, 246}, {173, 175, 179}, {192, 195, 200}, {136, 139, 143}},
    {{152, 165, 137}, {144, 157, 129}, {146, 159, 131}, {140, 152, 125}},
    {{85, 32, 35}, {78, 26, 29}, {79, 28, 30}, {73, 23, 26}},
    {{61, 50, 124}, {56, 44, 117}, {57, 45, 119}, {52, 41, 114}},
}};

// left, right, top, bottom
inline constexpr uint8_t kCreamProfiles[kNumProfileSides][kProfileBytes] = {
    {253, 245, 222, 252, 240, 217, 252, 239, 215, 250, 237, 212, 249, 235, 209, 248,
     233, 208, 247, 232, 206, 246, 230, 204, 244, 228, 202, 243, 227, 200, 242, 225,
     198, 240, 223, 195, 236, 219, 190, 234, 216, 188, 231, 212, 183, 227, 207, 177},
    {212, 191, 158, 211, 191, 158, 210, 190, 157, 209, 188, 155, 209, 188, 156, 208,
     188, 155, 208, 187, 154, 206, 185, 152, 204, 183, 150, 202, 181, 147, 200, 178,
     145, 197, 176, 142, 195, 173, 140, 191, 170, 135, 188, 165, 131, 180, 158, 123},
    {253, 245, 222, 252, 240, 216, 250, 237, 212, 248, 234, 208, 245, 229, 203, 243,
     226, 199, 241, 223, 195, 237, 220, 191, 232, 214, 185, 230, 211, 181, 226, 207,
     177, 223, 204, 172, 220, 200, 169, 217, 197, 165, 213, 193, 160, 212, 191, 158},
    {227, 207, 177, 225, 205, 173, 223, 203, 171, 220, 199, 167, 216, 196, 163, 214,
     193, 160, 212, 191, 157, 209, 187, 153, 205, 184, 150, 203, 181, 147, 200, 178,
     144, 195, 173, 138, 192, 170, 136, 190, 167, 133, 186, 164, 129, 180, 158, 123},
};

constexpr int Luma(const Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// A corner this much brighter than the other end of its edge is a glow, not a slope.
inline constexpr int kGlowContrast = 40;

constexpr double Ease(double t, const Rgb& from, const Rgb& to) {
  const int contrast = Luma(from) - Luma(to);
  if (contrast > kGlowContrast) return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);  // glow fades fast
  if (-contrast > kGlowContrast) return t * t * t;
  return t;
}

constexpr uint8_t Channel(uint8_t a, uint8_t b, double w) {
  return static_cast<uint8_t>(a + (b - a) * w + 0.5);  // never negative, so this rounds
}

constexpr void FillEdge(uint8_t* out, const Rgb& from, const Rgb& to) {
  for (int k = 0; k < kProfileStops; ++k) {
    const double w = Ease(k / double(kProfileStops - 1), from, to);
    out[k * 3 + 0] = Channel(from.r, to.r, w);
    out[k * 3 + 1] = Channel(from.g, to.g, w);
    out[k * 3 + 2] = Channel(from.b, to.b, w);
  }
}

constexpr std::array<uint8_t, vantrel_ui::kNumPalettes * kNumProfileSides * kProfileBytes> Build() {
  std::array<uint8_t, vantrel_ui::kNumPalettes * kNumProfileSides * kProfileBytes> table{};
  for (int f = 0; f < vantrel_ui::kNumPalettes; ++f) {
    uint8_t* flavour = table.data() + f * kNumProfileSides * kProfileBytes;
    if (f == 0) {
      for (int side = 0; side < kNumProfileSides; ++side)
        for (int i = 0; i < kProfileBytes; ++i) flavour[side * kProfileBytes + i] = kCreamProfiles[side][i];
      continue;
    }
    const Corners& c = kCorners[static_cast<size_t>(f)];
    FillEdge(flavour + kProfileLeft * kProfileBytes, c.topLeft, c.bottomLeft);
    FillEdge(flavour + kProfileRight * kProfileBytes, c.topRight, c.bottomRight);
    FillEdge(flavour + kProfileTop * kProfileBytes, c.topLeft, c.topRight);
    FillEdge(flavour + kProfileBottom * kProfileBytes, c.bottomLeft, c.bottomRight);
  }
  return table;
}

}  // namespace profiles_detail

// 11 flavours x 4 sides x 16 colours x R, G, B.
inline constexpr auto kMarginProfiles = profiles_detail::Build();

// Colour k (0..15) of one profile of flavour f.
constexpr vantrel_ui::Rgb MarginColour(int f, ProfileSide side, int k) {
  const size_t at = static_cast<size_t>((f * kNumProfileSides + side) * kProfileBytes + k * 3);
  return {kMarginProfiles[at], kMarginProfiles[at + 1], kMarginProfiles[at + 2]};
}

}  // namespace TawnyLark
