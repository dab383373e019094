#include "platform/igraphics/cairo/FontFace.h"

#include <fstream>
#include <iterator>

namespace iplug::igraphics {

std::shared_ptr<FontFace> FontFace::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0) return nullptr;
  std::shared_ptr<FontFace> face(new FontFace(std::move(data)));
  if (!stbtt_InitFont(&face->mInfo, face->mData.data(), stbtt_GetFontOffsetForIndex(face->mData.data(), 0)))
    return nullptr;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&face->mInfo, &face->mAscent, &face->mDescent, &lineGap);
  if (face->mAscent - face->mDescent <= 0) return nullptr;
  return face;
}

FontFace::FontFace(std::vector<unsigned char> data) : mData(std::move(data)) {}

FontFace::~FontFace() {
  for (auto& [glyph, path] : mPaths)
    if (path) cairo_path_destroy(path);
}

float FontFace::ScaleForSize(float size) const { return size / static_cast<float>(mAscent - mDescent); }

int FontFace::GlyphIndex(char32_t codePoint) const { return stbtt_FindGlyphIndex(&mInfo, static_cast<int>(codePoint)); }

int FontFace::AdvanceWidth(int glyph) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&mInfo, glyph, &advance, &bearing);
  return advance;
}

int FontFace::Kerning(int glyph1, int glyph2) const { return stbtt_GetGlyphKernAdvance(&mInfo, glyph1, glyph2); }

const cairo_path_t* FontFace::GlyphPath(int glyph) {
  if (auto found = mPaths.find(glyph); found != mPaths.end()) return found->second;

  stbtt_vertex* vertices = nullptr;
  const int count = stbtt_GetGlyphShape(&mInfo, glyph, &vertices);
  cairo_path_t* path = nullptr;
  if (count > 0) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    double x = 0.0, y = 0.0;
    for (int i = 0; i < count; ++i) {
      const stbtt_vertex& v = vertices[i];
      switch (v.type) {
        case STBTT_vmove:
          cairo_close_path(cr);
          cairo_move_to(cr, v.x, v.y);
          break;
        case STBTT_vline:
          cairo_line_to(cr, v.x, v.y);
          break;
        case STBTT_vcurve:  // quadratic: raised to the cubic with the same curve
          cairo_curve_to(cr, x + 2.0 / 3.0 * (v.cx - x), y + 2.0 / 3.0 * (v.cy - y), v.x + 2.0 / 3.0 * (v.cx - v.x),
                         v.y + 2.0 / 3.0 * (v.cy - v.y), v.x, v.y);
          break;
        case STBTT_vcubic:
          cairo_curve_to(cr, v.cx, v.cy, v.cx1, v.cy1, v.x, v.y);
          break;
        default:
          break;
      }
      x = v.x;
      y = v.y;
    }
    cairo_close_path(cr);
    path = cairo_copy_path(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
  }
  stbtt_FreeShape(&mInfo, vertices);
  mPaths.emplace(glyph, path);
  return path;
}

}  // namespace iplug::igraphics
