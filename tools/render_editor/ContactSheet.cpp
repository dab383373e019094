#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kThumbScale = 0.3;
constexpr int kCellWidth = 270;   // an 869-wide editor at kThumbScale, with a margin
constexpr int kCellHeight = 222;  // 652 high at kThumbScale, with the caption below
constexpr int kColumns = 10;
constexpr double kCaptionSize = 11.0;

void DrawCaption(cairo_t* cr, const std::string& caption, double x, double y) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kCaptionSize);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, caption.c_str());
}

}  // namespace

bool WriteContactSheet(const std::vector<SheetEntry>& entries, const std::string& outPath) {
  const int n = static_cast<int>(entries.size());
  const int columns = std::min(std::max(n, 1), kColumns);
  const int rows = (n + columns - 1) / columns;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * kCellWidth, rows * kCellHeight);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
  cairo_paint(cr);

  bool ok = true;
  for (int i = 0; i < n; ++i) {
    const double x = (i % columns) * kCellWidth + 4.0, y = (i / columns) * kCellHeight + 4.0;
    cairo_surface_t* image = cairo_image_surface_create_from_png(entries[i].pngPath.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "render_editor: cannot read %s\n", entries[i].pngPath.c_str());
      ok = false;
    } else {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, kThumbScale, kThumbScale);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_surface_destroy(image);
    DrawCaption(cr, entries[i].caption, x, y + 652 * kThumbScale + 14.0);
  }
  cairo_destroy(cr);
  if (ok) ok = cairo_surface_write_to_png(sheet, outPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  return ok;
}
