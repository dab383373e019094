/*
 * Holds the look of drawn text, with its alignment, its angle and the colours of a text entry, as
 * a plain value with usable defaults. A style can be built once and varied through the With
 * functions, which copy it and change one field.
 */
#pragma once

#include "platform/igraphics/core/IColor.h"

#include <string>

namespace iplug::igraphics {

enum class EAlign { Near, Center, Far };

enum class EVAlign { Top, Middle, Bottom };

inline constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR{255, 255, 255, 255};
inline constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR{255, 0, 0, 0};
inline constexpr const char* DEFAULT_FONT = "Jost-Regular";

// A text style. The size is the height of the font's ascent-to-descent box in points.
struct IText {
  float mSize = 14.f;
  IColor mFGColor = COLOR_BLACK;
  std::string mFont = DEFAULT_FONT;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;

  IText() = default;
  // Explicit, so a bare number never turns into a style silently. A null font picks DEFAULT_FONT,
  // since a std::string cannot be built from null.
  explicit IText(float size, const IColor& color = COLOR_BLACK, const char* font = nullptr,
                 EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle, float angle = 0.f,
                 const IColor& entryBG = DEFAULT_TEXTENTRY_BGCOLOR, const IColor& entryFG = DEFAULT_TEXTENTRY_FGCOLOR)
      : mSize(size),
        mFGColor(color),
        mFont(font ? font : DEFAULT_FONT),
        mAlign(align),
        mVAlign(valign),
        mAngle(angle),
        mTextEntryBGColor(entryBG),
        mTextEntryFGColor(entryFG) {}

  // Works on a const style such as DEFAULT_TEXT, and calls can be chained.
  IText WithFGColor(const IColor& c) const {
    IText t = *this;
    t.mFGColor = c;
    return t;
  }
  IText WithAlign(EAlign a) const {
    IText t = *this;
    t.mAlign = a;
    return t;
  }
};

inline const IText DEFAULT_TEXT{};

}  // namespace iplug::igraphics
