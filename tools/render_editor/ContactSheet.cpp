/*
 * Builds the sheet in two passes over the same rows. The first reads each PNG and adds up the
 * scaled sizes, because the sheet surface needs its final size before anything is painted on it.
 * The second paints thumbnails and captions with the same gaps, so a layout change has to be made
 * in both. One unreadable PNG means no sheet is written, though the remaining images are still
 * read.
 */
#include "ContactSheet.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kThumbScale = 0.3;
constexpr double kGap = 8.0;
constexpr double kCaptionSpace = 20.0;
constexpr double kCaptionSize = 11.0;

void DrawCaption(cairo_t* cr, const std::string& caption, double x, double y) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kCaptionSize);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, caption.c_str());
}

// The rendered views, read back; each surface is destroyed with the list.
struct LoadedImages {
  // Same row and column places as the caller's entries. The struct owns the surfaces, so a copy of
  // it would destroy each one twice.
  std::vector<std::vector<cairo_surface_t*>> rows;
  ~LoadedImages() {
    for (const auto& row : rows)
      for (cairo_surface_t* image : row) cairo_surface_destroy(image);
  }
};

double ThumbWidth(cairo_surface_t* image) { return cairo_image_surface_get_width(image) * kThumbScale; }
double ThumbHeight(cairo_surface_t* image) { return cairo_image_surface_get_height(image) * kThumbScale; }

}  // namespace

bool WriteContactSheet(const std::vector<std::vector<SheetEntry>>& rows, const std::string& outPath) {
  LoadedImages images;
  bool ok = true;
  double sheetWidth = kGap, sheetHeight = kGap;
  for (const std::vector<SheetEntry>& row : rows) {
    images.rows.emplace_back();
    double rowWidth = kGap, rowHeight = 0.0;
    for (const SheetEntry& entry : row) {
      cairo_surface_t* image = cairo_image_surface_create_from_png(entry.pngPath.c_str());
      if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "render_editor: cannot read %s\n", entry.pngPath.c_str());
        ok = false;
      }
      // A failed surface is kept too, so that the columns stay in step with the entries; its width
      // and height read as 0.
      images.rows.back().push_back(image);
      rowWidth += ThumbWidth(image) + kGap;
      rowHeight = std::max(rowHeight, ThumbHeight(image));
    }
    // Two images 1000 pixels wide need 8 + 300 + 8 + 300 + 8 = 624.
    sheetWidth = std::max(sheetWidth, rowWidth);
    sheetHeight += rowHeight + kCaptionSpace + kGap;
  }

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(sheetWidth)),
                                                      static_cast<int>(std::ceil(sheetHeight)));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
  cairo_paint(cr);
  double y = kGap;
  for (size_t r = 0; r < rows.size(); ++r) {
    double x = kGap, rowHeight = 0.0;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      cairo_surface_t* image = images.rows[r][c];
      if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) continue;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, kThumbScale, kThumbScale);
      cairo_set_source_surface(cr, image, 0, 0);
      // The filter belongs to the source pattern, so it has to be set after the source.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      // Drawn after the restore, in unscaled sheet units; the baseline 14 below the thumbnail lies
      // within kCaptionSpace.
      DrawCaption(cr, rows[r][c].caption, x, y + ThumbHeight(image) + 14.0);
      x += ThumbWidth(image) + kGap;
      rowHeight = std::max(rowHeight, ThumbHeight(image));
    }
    y += rowHeight + kCaptionSpace + kGap;
  }
  cairo_destroy(cr);
  if (ok) ok = cairo_surface_write_to_png(sheet, outPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  return ok;
}

void ReleaseCaptionFonts() {
  // Cairo lets go of its cached fonts first, since they can hold fontconfig objects that FcFini
  // tears down.
  cairo_debug_reset_static_data();
  FcFini();
}
