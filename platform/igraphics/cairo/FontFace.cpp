/*
 * Turns a font file into outlines and glyph positions, both in font units. Load opens the file
 * twice, with FreeType for metrics, character lookup and outlines, and with HarfBuzz for shaping;
 * both read the same face, so the indices from Shape are the ones GlyphPath takes. GlyphPath walks
 * an outline once through the sink callbacks and keeps the path until the face is destroyed.
 * ScaleForSize gives the factor from those units to points.
 */
#include "platform/igraphics/cairo/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

namespace iplug::igraphics {
namespace {

// One FreeType library for the process; faces are made and used on the main thread only.
FT_Library Library() {
  // Initialised on the first call only; a failure is kept as null, and Load then returns null.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Characters that rightly draw no ink.
bool IsBlank(char32_t cp) {
  return cp <= 0x20 || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200F) || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         cp == 0xFEFF;
}

// Ligatures would join letters that the editor measures, fits and places one by one (the caret
// of a text entry among them); kerning and the forms a script needs stay on.
constexpr hb_feature_t kNoLigatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// FreeType's outline walk, written into a Cairo context in font units.
struct OutlineSink {
  cairo_t* cr;
  double x = 0.0;
  double y = 0.0;
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // FreeType leaves the closing of a contour implicit; this ends the previous one, and does
  // nothing before the first.
  cairo_close_path(sink->cr);
  cairo_move_to(sink->cr, to->x, to->y);
  sink->x = to->x;
  sink->y = to->y;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  cairo_line_to(sink->cr, to->x, to->y);
  sink->x = to->x;
  sink->y = to->y;
  return 0;
}

// A quadratic segment raised to the cubic with the same curve.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  const double cx = control->x, cy = control->y, x = to->x, y = to->y;
  // The sink supplies the start point, which FreeType does not pass. From (0, 0) with control (30,
  // 60) to (60, 0), the cubic's controls are (20, 40) and (40, 40).
  cairo_curve_to(sink->cr, sink->x + 2.0 / 3.0 * (cx - sink->x), sink->y + 2.0 / 3.0 * (cy - sink->y),
                 x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x, y);
  sink->x = x;
  sink->y = y;
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  cairo_curve_to(sink->cr, control1->x, control1->y, control2->x, control2->y, to->x, to->y);
  sink->x = to->x;
  sink->y = to->y;
  return 0;
}

// The top of the lowercase x's outline, in font units; 0 when the face has no x.
int MeasuredXHeight(FT_Face face) {
  const FT_UInt glyph = FT_Get_Char_Index(face, 'x');
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return 0;
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  return box.yMax > 0 ? static_cast<int>(box.yMax) : 0;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Load(const std::string& path, int index) {
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), path.c_str(), index, &face) != 0) return nullptr;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  hb_face_t* hbFace = blob ? hb_face_create(blob, static_cast<unsigned>(index)) : nullptr;
  hb_font_t* font = hbFace ? hb_font_create(hbFace) : nullptr;
  // The font holds its own reference to the face, and the face to the blob, so these drop only
  // Load's share; both calls accept null.
  hb_face_destroy(hbFace);
  hb_blob_destroy(blob);
  // Wrapped before the checks so that the destructor releases a rejected face. The height check
  // keeps ScaleForSize from dividing by zero.
  std::shared_ptr<FontFace> made(new FontFace(face, font));
  if (!font || !FT_IS_SCALABLE(face) || made->mAscent - made->mDescent <= 0) return nullptr;
  return made;
}

FontFace::FontFace(FT_FaceRec_* face, hb_font_t* font) : mFace(face), mFont(font) {
  mAscent = face->ascender;
  mDescent = face->descender;
  mXHeight = MeasuredXHeight(face);
  if (face->family_name) mFamily = face->family_name;
  // Positions in font units, as the outlines are.
  if (font) hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
}

FontFace::~FontFace() {
  for (auto& [glyph, path] : mPaths)
    if (path) cairo_path_destroy(path);
  hb_font_destroy(mFont);
  FT_Done_Face(mFace);
}

// Ascent 1500 and descent -500 make 2000 units, so size 20 gives 0.01 points per unit.
float FontFace::ScaleForSize(float size) const { return size / static_cast<float>(mAscent - mDescent); }

int FontFace::UnitsPerEm() const { return mFace->units_per_EM; }

int FontFace::GlyphIndex(char32_t codePoint) const { return static_cast<int>(FT_Get_Char_Index(mFace, codePoint)); }

bool FontFace::Draws(char32_t codePoint) {
  const int glyph = GlyphIndex(codePoint);
  // Glyph 0 means no mapping. A space with an empty glyph passes, while a letter with one fails.
  return glyph != 0 && (IsBlank(codePoint) || GlyphPath(glyph) != nullptr);
}

const cairo_path_t* FontFace::GlyphPath(int glyph) {
  if (auto found = mPaths.find(glyph); found != mPaths.end()) return found->second;

  // Stays null when the glyph fails to load or has no contours; the null is stored too, which
  // prevents another try.
  cairo_path_t* path = nullptr;
  const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(mFace, static_cast<FT_UInt>(glyph), flags) == 0 &&
      mFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE && mFace->glyph->outline.n_contours > 0) {
    // Nothing is painted here: Cairo needs a target to make a context, and the context only
    // records the path.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    OutlineSink sink{cairo_create(scratch)};
    const FT_Outline_Funcs walk{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&mFace->glyph->outline, &walk, &sink);
    // MoveTo closes a contour when the next begins, so the last is closed here.
    cairo_close_path(sink.cr);
    path = cairo_copy_path(sink.cr);
    cairo_destroy(sink.cr);
    cairo_surface_destroy(scratch);
  }
  mPaths.emplace(glyph, path);
  return path;
}

std::vector<FontFace::ShapedGlyph> FontFace::Shape(std::u32string_view text) {
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  // Shaping needs a direction and script. Right-to-left text comes back in visual order, so
  // firstCodePoint then falls along the run.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(mFont, buffer, kNoLigatures, std::size(kNoLigatures));
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<ShapedGlyph> shaped(count);
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph& g = shaped[i];
    g.index = static_cast<int>(infos[i].codepoint);
    g.firstCodePoint = static_cast<int>(infos[i].cluster);
    g.advance = hb_font_get_glyph_h_advance(mFont, infos[i].codepoint);
    // The shaped advance includes kerning: with a plain advance of 600 and a shaped one of 560,
    // kerning is -40.
    g.kerning = positions[i].x_advance - g.advance;
    g.xOffset = positions[i].x_offset;
    g.yOffset = positions[i].y_offset;
  }
  hb_buffer_destroy(buffer);
  return shaped;
}

}  // namespace iplug::igraphics
