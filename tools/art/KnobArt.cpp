/*
 * Draws a knob in two layers with Cairo: a sheet holding the cap at every dial position, and one
 * still base with scale, shadow and well. Both measure everything as a fraction of the cell and
 * share the same sweep and angle conversion, so the pointer meets the ticks at any cell size. Each
 * function returns a new surface that the caller must release, as Save does.
 */
#include "tools/art/KnobArt.h"

#include <cmath>
#include <numbers>

#include "tools/art/ArtCommon.h"

namespace art {

namespace {

constexpr double kSweepDegrees = 270.0;
constexpr double kFirstAngleDegrees = -135.0;  // 0 is twelve o'clock, growing clockwise
constexpr int kScaleTicks = 11;

// Cairo's angle (0 at three o'clock) of a dial angle.
double CairoRadians(double dialDegrees) { return (dialDegrees - 90.0) * std::numbers::pi / 180.0; }

// The cap and its pointer centred on (0, 0), turned to dialDegrees.
void DrawCap(cairo_t* cr, const Colour& paper, const Colour& ink, double cell, double dialDegrees) {
  // At 0.3 of the cell the cap stays inside the base's well, whose radius is 0.335.
  const double radius = cell * 0.3;
  // The small circle sits up and to the left, so the cap looks lit from there, in keeping with the
  // base's shadow falling down and right.
  cairo_pattern_t* body = cairo_pattern_create_radial(-radius * 0.35, -radius * 0.45, radius * 0.05, 0, 0, radius);
  const Colour light = Mix(ink, paper, 0.28), dark = Mix(ink, kBlack, 0.3);
  cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
  cairo_arc(cr, 0, 0, radius, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, body);
  // The path is kept so that the outline below strokes the same circle.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so ours can go now.
  cairo_pattern_destroy(body);
  Source(cr, Mix(ink, kBlack, 0.5), 0.8);
  cairo_set_line_width(cr, cell * 0.012);
  cairo_stroke(cr);

  const double a = CairoRadians(dialDegrees);
  // The pointer runs from a quarter of the radius to 0.9 of it, which leaves its round end inside
  // the cap.
  cairo_move_to(cr, std::cos(a) * radius * 0.25, std::sin(a) * radius * 0.25);
  cairo_line_to(cr, std::cos(a) * radius * 0.9, std::sin(a) * radius * 0.9);
  Source(cr, paper);
  cairo_set_line_width(cr, cell * 0.036);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

}  // namespace

cairo_surface_t* DrawKnobSheet(const vantrel_ui::FlavorPalette& palette, int cell) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell * kSpriteColumns, cell * kSpriteRows);
  cairo_t* cr = cairo_create(s);
  const Colour paper = FromRgb(palette.paper), ink = FromRgb(palette.ink);
  for (int frame = 0; frame < kDialPositions; ++frame) {
    // Frames fill the sheet row by row. The integer division picks the row: with 12 columns, frame
    // 13 is column 1, row 1, so at a cell of 180 it starts at (180, 180).
    const double left = (frame % kSpriteColumns) * cell, top = (frame / kSpriteColumns) * cell;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, cell, cell);  // nothing of a frame reaches its neighbours
    cairo_clip(cr);
    cairo_translate(cr, left + cell / 2.0, top + cell / 2.0);
    // Dividing by one less than the number of positions puts the last frame exactly at the end of
    // the sweep. Frame 64 of 0 to 128 gives -135 + 270 * 64 / 128 = 0, straight up.
    DrawCap(cr, paper, ink, cell, kFirstAngleDegrees + kSweepDegrees * frame / (kDialPositions - 1));
    // Undoes the clip and the shift; without this the next frame would be clipped to this cell and
    // draw nothing.
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  return s;
}

cairo_surface_t* DrawKnobBase(const vantrel_ui::FlavorPalette& palette, int cell) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell, cell);
  cairo_t* cr = cairo_create(s);
  const Colour paper = FromRgb(palette.paper), ink = FromRgb(palette.ink);
  const double c = cell / 2.0;

  // The scale: a thin arc over the sweep and eleven ticks, the end ticks longer.
  cairo_arc(cr, c, c, cell * 0.405, CairoRadians(kFirstAngleDegrees), CairoRadians(kFirstAngleDegrees + kSweepDegrees));
  Source(cr, ink, 0.45);
  cairo_set_line_width(cr, cell * 0.008);
  cairo_stroke(cr);
  for (int i = 0; i < kScaleTicks; ++i) {
    // Ticks lie 27 degrees apart, so tick 5 points straight up.
    const double a = CairoRadians(kFirstAngleDegrees + kSweepDegrees * i / (kScaleTicks - 1));
    const bool end = i == 0 || i == kScaleTicks - 1;
    // Ticks start just inside the arc's radius of 0.405 and so cross it.
    const double inner = cell * 0.39, outer = cell * (end ? 0.465 : 0.445);
    cairo_move_to(cr, c + std::cos(a) * inner, c + std::sin(a) * inner);
    cairo_line_to(cr, c + std::cos(a) * outer, c + std::sin(a) * outer);
  }
  Source(cr, ink, 0.85);
  cairo_set_line_width(cr, cell * 0.016);
  cairo_stroke(cr);

  // The cap's shadow, falling a little down and right.
  cairo_pattern_t* shadow = cairo_pattern_create_radial(c + cell * 0.015, c + cell * 0.03, cell * 0.27,
                                                        c + cell * 0.015, c + cell * 0.03, cell * 0.37);
  // The shadow is drawn before the well, which hides its dark middle. It reaches 0.40 of the cell
  // below the centre but only 0.34 above, so it shows mostly at the bottom and right.
  cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
  cairo_arc(cr, c + cell * 0.015, c + cell * 0.03, cell * 0.37, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, shadow);
  cairo_fill(cr);
  cairo_pattern_destroy(shadow);

  // The well the cap sits in: the paper pressed a little darker, with an inked edge.
  cairo_arc(cr, c, c, cell * 0.335, 0, 2 * std::numbers::pi);
  Source(cr, Mix(paper, kBlack, 0.12), 0.9);
  cairo_fill_preserve(cr);
  Source(cr, ink, 0.55);
  cairo_set_line_width(cr, cell * 0.01);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return s;
}

}  // namespace art
