#pragma once

#include <cairo.h>
#include <stb_truetype.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics {

// One TrueType face read with stb_truetype. Glyph outlines are kept as Cairo paths in font units
// (y up), made once per glyph and drawn at any size or transform.
class FontFace {
 public:
  static std::shared_ptr<FontFace> Load(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Font units to points for a text size (the ascent-to-descent height in points).
  float ScaleForSize(float size) const;
  int Ascent() const { return mAscent; }    // font units, above the baseline (> 0)
  int Descent() const { return mDescent; }  // font units, below the baseline (< 0)

  // Glyph index of a code point; 0 when the face has none.
  int GlyphIndex(char32_t codePoint) const;
  int AdvanceWidth(int glyph) const;
  int Kerning(int glyph1, int glyph2) const;
  // The glyph's outline; null for glyphs without ink (the space).
  const cairo_path_t* GlyphPath(int glyph);

 private:
  explicit FontFace(std::vector<unsigned char> data);

  std::vector<unsigned char> mData;
  stbtt_fontinfo mInfo{};
  int mAscent = 0;
  int mDescent = 0;
  std::map<int, cairo_path_t*> mPaths;
};

}  // namespace iplug::igraphics
