#include "tools/art/PrintedArt.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "plugin/editor/FlavorPalette.h"
#include "plugin/editor/GrainTiles.h"
#include "plugin/editor/IllustrationSlices.h"
#include "tools/art/ArtCommon.h"

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

// Where the front controls sit on the panel (points, after the layout's shift), so the print
// goes around them: the big CUTOFF dial, and the free field right of it under the selector.
constexpr double kCutoffX = 124, kCutoffY = 184, kCutoffRadius = 77;
struct Box {
  double l, t, r, b;
};
constexpr Box kPlotBox{252, 156, 440, 276};
constexpr Box kGatePlotBox{244, 160, 296, 284};  // GATE's TAIL knob takes the rest of the field
// The dual prints keep their plot above the two cutoff knobs, beside the selector. TWIN's starts
// right of x 190, where its slices stretch the artwork's left 70 units over 190 points.
constexpr Box kTwinDualPlotBox{196, 104, 284, 164};
constexpr Box kScreamDualPlotBox{142, 104, 284, 164};

enum Flavour { kCream, kAcid, kSand, kScream, kLiquid, kChaos, kGate, kTwin, kComb, kWah, kChip };

// The response sketched for each flavour, x and the result in 0..1 (1 is loud).
double Response(int f, double x) {
  const auto peak = [](double x, double at, double width) { return std::exp(-(x - at) * (x - at) / (width * width)); };
  const auto lowpass = [](double x, double corner) {
    return 1.0 / (1.0 + std::pow(std::max(0.0, x - corner) * 9.0, 2.0));
  };
  switch (f) {
    case kCream:
      return 0.62 * lowpass(x, 0.5) + 0.3 * peak(x, 0.55, 0.05);
    case kAcid:
      return 0.5 * lowpass(x, 0.45) + 0.48 * peak(x, 0.5, 0.025);
    case kSand:
      return 0.7 - 0.62 * peak(x, 0.5, 0.07);
    case kScream:
      return 0.12 + 0.75 * peak(x, 0.5, 0.12) + 0.05 * std::sin(x * 90.0) * peak(x, 0.5, 0.2);
    case kLiquid:
      return 0.5 + 0.28 * std::sin(x * 5 * 2 * kPi) * (0.4 + 0.6 * x);
    case kChaos:
      return 0.15 + 0.6 * peak(x, 0.45, 0.16) + 0.12 * std::sin(x * 37.0) * std::sin(x * 11.0);
    case kGate:
      return std::exp(-3.2 * x) * (0.9 - 0.06 * std::floor(x * 8.0));
    case kTwin:
      return 0.08 + 0.62 * peak(x, 0.32, 0.05) + 0.62 * peak(x, 0.68, 0.05);
    case kComb:
      return 0.15 + 0.7 * std::pow(std::abs(std::cos(x * 6 * kPi)), 3.0);
    case kWah:
      return 0.1 + 0.82 * peak(x, 0.6, 0.08);
    default:
      return std::floor((0.85 * lowpass(x, 0.55) + 0.08) * 8.0) / 8.0;
  }
}

// A small printed plot: a frame of hairlines, a few grid lines and the flavour's curve.
void DrawPlot(cairo_t* cr, const Colour& ink, int f, const Box& box) {
  const double w = box.r - box.l, h = box.b - box.t;
  cairo_set_line_width(cr, 1.0);
  for (int i = 1; i < 4; ++i) {
    const double x = std::round(box.l + w * i / 4) + 0.5;
    cairo_move_to(cr, x, box.t);
    cairo_line_to(cr, x, box.b);
  }
  cairo_move_to(cr, box.l, std::round(box.t + h / 2) + 0.5);
  cairo_line_to(cr, box.r, std::round(box.t + h / 2) + 0.5);
  Source(cr, ink, 0.16);
  cairo_stroke(cr);
  cairo_rectangle(cr, box.l + 0.5, box.t + 0.5, w - 1, h - 1);
  Source(cr, ink, 0.35);
  cairo_stroke(cr);

  const bool vertical = f == kGate;  // the gate's decay runs down its narrow column
  constexpr int kSteps = 240;
  for (int i = 0; i <= kSteps; ++i) {
    const double x = double(i) / kSteps, y = Response(f, x);
    const double px = vertical ? box.l + 6 + (w - 12) * y : box.l + 4 + (w - 8) * x;
    const double py = vertical ? box.t + 4 + (h - 8) * x : box.b - 6 - (h - 12) * y;
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  Source(cr, ink, 0.75);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A printed scale ring around the CUTOFF dial, open at the bottom like the dial's sweep.
void DrawCutoffRing(cairo_t* cr, const Colour& ink, int f) {
  const double ring = kCutoffRadius + 9;
  const double from = (-135.0 - 90.0) * kPi / 180.0, to = (135.0 - 90.0) * kPi / 180.0;
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCutoffX, kCutoffY, ring, from, to);
  Source(cr, ink, 0.4);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  const int ticks = f == kComb ? 31 : 41;  // COMB's ring is toothed more coarsely
  for (int i = 0; i < ticks; ++i) {
    const double a = from + (to - from) * i / (ticks - 1);
    const double length = i % 5 == 0 ? 6.0 : 3.0;
    cairo_move_to(cr, kCutoffX + std::cos(a) * ring, kCutoffY + std::sin(a) * ring);
    cairo_line_to(cr, kCutoffX + std::cos(a) * (ring + length), kCutoffY + std::sin(a) * (ring + length));
  }
  Source(cr, ink, 0.5);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// Thin rules under the title and above the SOURCE row, the printed frame of the front.
void DrawRules(cairo_t* cr, const Colour& ink) {
  for (const double y : {96.5, 574.5}) {
    cairo_move_to(cr, 240, y);
    cairo_line_to(cr, 440, y);
  }
  Source(cr, ink, 0.3);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// The print as it should appear on the panel, in panel points.
cairo_surface_t* DrawOnPanel(int f, bool dual) {
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, vantrel_ui::kPanelWidth, vantrel_ui::kPanelHeight);
  cairo_t* cr = cairo_create(s);
  const Colour ink = FromRgb(vantrel_ui::kPalettes[static_cast<size_t>(f)].ink);
  if (dual) {
    DrawPlot(cr, ink, f, f == kTwin ? kTwinDualPlotBox : kScreamDualPlotBox);
    if (f == kScream) DrawRules(cr, ink);
  } else {
    DrawCutoffRing(cr, ink, f);
    DrawPlot(cr, ink, f, f == kGate ? kGatePlotBox : kPlotBox);
    DrawRules(cr, ink);
  }
  cairo_destroy(cr);
  return s;
}

// Draws the panel picture into the artwork so that each slice, once the editor stretches it from
// its source stops onto its destination stops, shows the panel picture unchanged.
cairo_surface_t* ThroughInverseSlices(cairo_surface_t* panel, const vantrel_ui::SliceStops& stops) {
  const int w = static_cast<int>(vantrel_ui::kArtworkWidth), h = static_cast<int>(vantrel_ui::kArtworkHeight);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const double sx0 = stops.srcX[col], sx1 = stops.srcX[col + 1], sy0 = stops.srcY[row], sy1 = stops.srcY[row + 1];
      const double dx0 = stops.dstX[col], dx1 = stops.dstX[col + 1], dy0 = stops.dstY[row], dy1 = stops.dstY[row + 1];
      if (sx1 <= sx0 || sy1 <= sy0 || dx1 <= dx0 || dy1 <= dy0) continue;
      cairo_save(cr);
      cairo_rectangle(cr, sx0, sy0, sx1 - sx0, sy1 - sy0);
      cairo_clip(cr);
      cairo_translate(cr, sx0, sy0);
      cairo_scale(cr, (sx1 - sx0) / (dx1 - dx0), (sy1 - sy0) / (dy1 - dy0));
      cairo_translate(cr, -dx0, -dy0);
      cairo_set_source_surface(cr, panel, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  cairo_destroy(cr);
  return s;
}

}  // namespace

cairo_surface_t* DrawPrinted(int f, bool dual) {
  cairo_surface_t* panel = DrawOnPanel(f, dual);
  const int slot = vantrel_ui::kArtIndex[static_cast<size_t>(f)];
  cairo_surface_t* artwork = ThroughInverseSlices(panel, vantrel_ui::kSlices[static_cast<size_t>(slot)]);
  cairo_surface_destroy(panel);
  return artwork;
}

}  // namespace art
