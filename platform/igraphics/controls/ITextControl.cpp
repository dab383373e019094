/*
 * Draws the background first, so the text lies on top, and skips the fill when its alpha is zero.
 */
#include "platform/igraphics/controls/ITextControl.h"

#include "platform/igraphics/core/IGraphics.h"

namespace iplug::igraphics {

// A null str becomes an empty string.
ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor)
    : IControl(bounds), mStr(str ? str : ""), mBGColor(bgColor) {
  mText = text;
  SetIgnoreMouse(true);
}

void ITextControl::Draw(IGraphics& g) {
  if (mBGColor.A > 0) g.FillRect(mBGColor, mRECT);
  g.DrawText(mText, mStr.c_str(), mRECT);
}

}  // namespace iplug::igraphics
