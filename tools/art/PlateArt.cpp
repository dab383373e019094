#include "tools/art/PlateArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "plugin/editor/GrainTiles.h"
#include "plugin/editor/MarginProfiles.h"
#include "tools/art/ArtCommon.h"

namespace art {

namespace {

using TawnyLark::ProfileSide;

// The editor's drop shadow lays black at alpha 128 x 0.9 (its weight) on the margin right at the
// panel's edge and fades it over its blur. The plate darkens towards its own edge by the same
// amount, over a rim a little narrower than the shadow, so both sides of the edge match.
constexpr double kRimDarkness = 128.0 * 0.9 / 255.0;
constexpr double kRimWidth = 28.0;

// Grain specks: this share of the pixels, each at most this opaque.
constexpr uint32_t kSpeckShareOf256 = 20;
constexpr int kSpeckMaxAlpha = 40;

struct Field {
  double r, g, b;
};

// The profile's colour at t (0..1 along the edge), as the margin's gradient bands draw it.
Field ProfileAt(int f, ProfileSide side, double t) {
  const double s = std::clamp(t, 0.0, 1.0) * (TawnyLark::kProfileStops - 1);
  const int k = std::min(static_cast<int>(s), TawnyLark::kProfileStops - 2);
  const double w = s - k;
  const vantrel_ui::Rgb a = TawnyLark::MarginColour(f, side, k), b = TawnyLark::MarginColour(f, side, k + 1);
  return {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w};
}

// The colour spanned by the four profiles at (u, v) in 0..1 (a bilinearly blended patch): it is
// exactly each profile along its own edge.
Field PatchAt(int f, double u, double v) {
  const Field top = ProfileAt(f, TawnyLark::kProfileTop, u), bottom = ProfileAt(f, TawnyLark::kProfileBottom, u);
  const Field left = ProfileAt(f, TawnyLark::kProfileLeft, v), right = ProfileAt(f, TawnyLark::kProfileRight, v);
  const Field tl = ProfileAt(f, TawnyLark::kProfileTop, 0), tr = ProfileAt(f, TawnyLark::kProfileTop, 1);
  const Field bl = ProfileAt(f, TawnyLark::kProfileBottom, 0), br = ProfileAt(f, TawnyLark::kProfileBottom, 1);
  const auto blend = [&](double Field::*c) {
    const double edges = (1 - v) * top.*c + v * bottom.*c + (1 - u) * left.*c + u * right.*c;
    const double corners = (1 - u) * (1 - v) * tl.*c + u * (1 - v) * tr.*c + (1 - u) * v * bl.*c + u * v * br.*c;
    return std::clamp(edges - corners, 0.0, 255.0);
  };
  return {blend(&Field::r), blend(&Field::g), blend(&Field::b)};
}

double RimDarkness(double distanceToEdge) { return kRimDarkness * std::max(0.0, 1.0 - distanceToEdge / kRimWidth); }

// Where two rims cross, the darker one leads (as the shadow under a corner is no darker than
// along an edge), rounded so the corner shows no mitre line.
double CornerDarkness(double alongX, double alongY) {
  constexpr double kRounding = 4.0;
  return std::min(kRimDarkness, std::pow(std::pow(alongX, kRounding) + std::pow(alongY, kRounding), 1.0 / kRounding));
}

void FillField(cairo_surface_t* s, int f) {
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int w = vantrel_ui::kPanelWidth, h = vantrel_ui::kPanelHeight;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      const Field c = PatchAt(f, cx / w, cy / h);
      const double keep = 1.0 - CornerDarkness(RimDarkness(std::min(cx, w - cx)), RimDarkness(std::min(cy, h - cy)));
      const auto byte = [keep](double v) { return static_cast<uint32_t>(std::lround(v * keep)); };
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          0xFF000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    }
  cairo_surface_mark_dirty(s);
}

// The grain tiles that touch the panel, mirrored as the editor mirrors them (the hash depends
// on the tile's place relative to the panel only, so this holds wherever the panel sits).
void LayGrain(cairo_t* cr, int f, cairo_surface_t* grain) {
  const int tile = vantrel_ui::kGrainTileSize;
  const double scaleX = double(tile) / cairo_image_surface_get_width(grain);
  const double scaleY = double(tile) / cairo_image_surface_get_height(grain);
  for (int j = 0; j * tile < vantrel_ui::kPanelHeight; ++j)
    for (int i = 0; i * tile < vantrel_ui::kPanelWidth; ++i) {
      const uint32_t hash = vantrel_ui::GrainHash(i, j, f);
      cairo_save(cr);
      cairo_translate(cr, tile * i, tile * j);
      if (vantrel_ui::GrainMirrorsX(hash)) {
        cairo_translate(cr, tile, 0);
        cairo_scale(cr, -1, 1);
      }
      if (vantrel_ui::GrainMirrorsY(hash)) {
        cairo_translate(cr, 0, tile);
        cairo_scale(cr, 1, -1);
      }
      cairo_rectangle(cr, 0, 0, tile, tile);
      cairo_clip(cr);
      cairo_scale(cr, scaleX, scaleY);
      cairo_set_source_surface(cr, grain, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
}

}  // namespace

cairo_surface_t* DrawGrain(int f) {
  const int size = vantrel_ui::kGrainTileSize;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const vantrel_ui::Rgb ink = vantrel_ui::kPalettes[static_cast<size_t>(f)].ink;
  const uint32_t seed = static_cast<uint32_t>(f + 1) * 1000003u;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t h = Hash(seed + static_cast<uint32_t>(y * size + x));
      const uint32_t alpha = (h & 0xFF) < kSpeckShareOf256 ? (h >> 8) % (kSpeckMaxAlpha + 1) : 0;
      const auto premultiplied = [alpha](uint8_t c) { return (c * alpha + 127) / 255; };
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          (alpha << 24) | (premultiplied(ink.r) << 16) | (premultiplied(ink.g) << 8) | premultiplied(ink.b);
    }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* DrawPlate(int f, cairo_surface_t* grain) {
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, vantrel_ui::kPanelWidth, vantrel_ui::kPanelHeight);
  FillField(s, f);
  cairo_t* cr = cairo_create(s);
  LayGrain(cr, f, grain);
  cairo_destroy(cr);
  return s;
}

}  // namespace art
