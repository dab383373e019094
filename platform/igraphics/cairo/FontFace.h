#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace iplug::igraphics {

// One font face read with FreeType and shaped with HarfBuzz (kerning and the script's own
// glyph forms). Glyph outlines are kept as Cairo paths in font units (y up), made once per glyph
// and drawn at any size or transform. Main thread only.
class FontFace {
 public:
  // index picks a face inside a collection (.ttc).
  static std::shared_ptr<FontFace> Load(const std::string& path, int index = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Font units to points for a text size (the ascent-to-descent height in points).
  float ScaleForSize(float size) const;
  int Ascent() const { return mAscent; }  // font units, above the baseline (> 0)
  int UnitsPerEm() const;
  // The height of the lowercase x in font units (the top of its outline); 0 when the face has none.
  int XHeight() const { return mXHeight; }
  const std::string& Family() const { return mFamily; }

  // Glyph index of a code point; 0 when the face has none.
  int GlyphIndex(char32_t codePoint) const;
  // Whether the face really draws the code point: web-font subsets map some characters to empty
  // glyphs.
  bool Draws(char32_t codePoint);
  // The glyph's outline; null for glyphs without ink (the space).
  const cairo_path_t* GlyphPath(int glyph);

  // One glyph of a shaped run, in font units. The pen moves by advance after the glyph and by
  // kerning before the next one, kept apart so that unkerned text lands where it always did.
  struct ShapedGlyph {
    int index = 0;
    int firstCodePoint = 0;  // into the shaped text: where the glyph's cluster begins
    int advance = 0;
    int kerning = 0;
    int xOffset = 0;
    int yOffset = 0;  // up
  };
  std::vector<ShapedGlyph> Shape(std::u32string_view text);

 private:
  FontFace(FT_FaceRec_* face, hb_font_t* font);

  FT_FaceRec_* mFace;
  hb_font_t* mFont;
  int mAscent = 0;
  int mDescent = 0;
  int mXHeight = 0;
  std::string mFamily;
  std::map<int, cairo_path_t*> mPaths;
};

}  // namespace iplug::igraphics
