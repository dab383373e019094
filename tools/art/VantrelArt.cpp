// Draws every image the editor loads, for each flavour: the knob sprite sheets (big and small,
// 129 dial positions in a 12-column grid) with their base images, the 460 × 652 panel plate,
// the 320-point paper grain tile and the 460 × 640 printed illustration (plus TWIN's dual one).
// Everything is computed from fixed numbers, so every build draws the same pixels.
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

namespace
{

struct Rgb
{
  double r, g, b;
};

struct Flavour
{
  const char* name;
  Rgb paper;
  Rgb ink;
};

Rgb FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Paper and ink of each flavour, in flavour order (the editor's theme table).
const std::array<Flavour, 11> kFlavours{{
  {"cream", FromBytes(220, 213, 192), FromBytes(40, 35, 27)},
  {"acid", FromBytes(230, 232, 225), FromBytes(37, 48, 30)},
  {"sand", FromBytes(31, 33, 29), FromBytes(235, 204, 71)},
  {"scream", FromBytes(25, 28, 27), FromBytes(230, 232, 213)},
  {"liquid", FromBytes(26, 65, 77), FromBytes(220, 235, 232)},
  {"chaos", FromBytes(41, 79, 103), FromBytes(233, 227, 214)},
  {"gate", FromBytes(231, 227, 209), FromBytes(40, 64, 73)},
  {"twin", FromBytes(196, 202, 203), FromBytes(33, 40, 36)},
  {"comb", FromBytes(150, 163, 135), FromBytes(36, 44, 30)},
  {"wah", FromBytes(92, 33, 36), FromBytes(240, 226, 198)},
  {"chip", FromBytes(62, 50, 128), FromBytes(226, 222, 252)},
}};

constexpr int kSpriteColumns = 12;
constexpr int kDialPositions = 129; // value 0..1 in 128 steps
constexpr double kDialSweep = 270.0;

Rgb Mix(const Rgb& a, const Rgb& b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
void Source(cairo_t* cr, const Rgb& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A small integer hash: the same noise on every machine.
uint32_t Hash(uint32_t x)
{
  x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
  return x;
}

bool Save(cairo_surface_t* s, const std::filesystem::path& path)
{
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok)
    std::fprintf(stderr, "vantrel_art: cannot write %s\n", path.c_str());
  cairo_surface_destroy(s);
  return ok;
}

// The knob body: a shaded disc in the flavour's ink with a rim and scale ticks (does not turn).
cairo_surface_t* DrawBase(const Flavour& f, int cell)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell, cell);
  cairo_t* cr = cairo_create(s);
  const double c = cell / 2.0, r = cell * 0.43;
  for (int i = 0; i <= 10; ++i)
  {
    const double a = (-135.0 + 27.0 * i - 90.0) * std::numbers::pi / 180.0;
    cairo_move_to(cr, c + std::cos(a) * r * 1.02, c + std::sin(a) * r * 1.02);
    cairo_line_to(cr, c + std::cos(a) * r * 1.14, c + std::sin(a) * r * 1.14);
  }
  Source(cr, f.ink, 0.8);
  cairo_set_line_width(cr, cell * 0.018);
  cairo_stroke(cr);
  cairo_pattern_t* body = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.35, r * 0.1, c, c, r);
  const Rgb light = Mix(f.ink, f.paper, 0.35), dark = Mix(f.ink, {0, 0, 0}, 0.35);
  cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
  cairo_arc(cr, c, c, r * 0.92, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  Source(cr, Mix(f.ink, f.paper, 0.6), 0.9);
  cairo_set_line_width(cr, cell * 0.02);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return s;
}

// The turning cap with its pointer, drawn at each of the 129 dial positions.
cairo_surface_t* DrawSprite(const Flavour& f, int cell)
{
  const int rows = (kDialPositions + kSpriteColumns - 1) / kSpriteColumns;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell * kSpriteColumns, cell * rows);
  cairo_t* cr = cairo_create(s);
  for (int frame = 0; frame < kDialPositions; ++frame)
  {
    const double cx = (frame % kSpriteColumns) * cell + cell / 2.0;
    const double cy = (frame / kSpriteColumns) * cell + cell / 2.0;
    const double angle = (-135.0 + kDialSweep * frame / (kDialPositions - 1)) * std::numbers::pi / 180.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_arc(cr, 0, 0, cell * 0.3, 0, 2 * std::numbers::pi);
    Source(cr, Mix(f.ink, f.paper, 0.15));
    cairo_fill(cr);
    cairo_move_to(cr, 0, -cell * 0.06);
    cairo_line_to(cr, 0, -cell * 0.36);
    Source(cr, f.paper);
    cairo_set_line_width(cr, cell * 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  return s;
}

// The panel plate: the paper with a soft vertical shade, a border rule and a few print marks.
cairo_surface_t* DrawPlate(const Flavour& f)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 460, 652);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 652);
  const Rgb top = Mix(f.paper, {1, 1, 1}, 0.06), bottom = Mix(f.paper, {0, 0, 0}, 0.08);
  cairo_pattern_add_color_stop_rgb(shade, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(shade, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_rectangle(cr, 8.5, 8.5, 443, 635);
  Source(cr, f.ink, 0.35);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i)
  {
    const double x = i % 2 ? 444.0 : 16.0, y = i / 2 ? 636.0 : 16.0;
    cairo_arc(cr, x, y, 2.5, 0, 2 * std::numbers::pi);
    Source(cr, f.ink, 0.5);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return s;
}

// A 320-point tile of paper fibres: hashed speckles in ink, faint.
cairo_surface_t* DrawGrain(const Flavour& f, uint32_t seed)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 320);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x)
    {
      const uint32_t h = Hash(seed * 1000003U + static_cast<uint32_t>(y * 320 + x));
      const double a = (h & 0xFF) < 40 ? ((h >> 8) & 0x3F) / 255.0 : 0.0;
      const auto channel = [a](double c) { return static_cast<uint32_t>(c * a * 255.0 + 0.5); };
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
        (static_cast<uint32_t>(a * 255.0 + 0.5) << 24) | (channel(f.ink.r) << 16) | (channel(f.ink.g) << 8) | channel(f.ink.b);
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// The printed illustration: bands and rings in the ink, kept clear of the knob rows.
cairo_surface_t* DrawPrinted(const Flavour& f, uint32_t seed, bool dual)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 460, 640);
  cairo_t* cr = cairo_create(s);
  const double phase = (Hash(seed) % 628) / 100.0;
  for (int band = 0; band < (dual ? 2 : 1); ++band)
  {
    const double y0 = 150.0 + band * 34.0;
    cairo_move_to(cr, 0, y0);
    for (int x = 0; x <= 460; x += 4)
      cairo_line_to(cr, x, y0 + 14.0 * std::sin(x / 37.0 + phase + band));
    Source(cr, f.ink, 0.55);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 5; ++i)
  {
    const uint32_t h = Hash(seed * 31U + static_cast<uint32_t>(i));
    cairo_arc(cr, 40.0 + (h % 380), 560.0 + (h >> 9) % 60, 6.0 + (h >> 17) % 18, 0, 2 * std::numbers::pi);
    Source(cr, f.ink, 0.25);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  return s;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: vantrel_art <folder>\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  bool ok = true;
  for (uint32_t i = 0; i < kFlavours.size(); ++i)
  {
    const Flavour& f = kFlavours[i];
    const std::string name = f.name;
    for (const auto& [suffix, cell] : {std::pair<std::string, int>{"", 120}, {"-small", 90}})
    {
      ok &= Save(DrawSprite(f, cell), out / (name + suffix + ".png"));
      ok &= Save(DrawBase(f, cell), out / (name + suffix + "-base.png"));
    }
    ok &= Save(DrawPlate(f), out / (name + "-plate.png"));
    ok &= Save(DrawGrain(f, i + 1), out / (name + "-grain.png"));
    ok &= Save(DrawPrinted(f, i + 1, false), out / (name + "-printed-v1.png"));
  }
  ok &= Save(DrawPrinted(kFlavours[7], 99, true), out / "twin-dual-printed-v1.png");
  return ok ? 0 : 1;
}
