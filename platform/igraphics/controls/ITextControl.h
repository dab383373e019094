#pragma once

#include "platform/igraphics/core/IColor.h"
#include "platform/igraphics/core/IControl.h"

#include <string>

namespace iplug::igraphics {

// A string drawn in its text style over an optional background. It is not fitted to its text
// and lets presses through to what lies beneath.
class ITextControl : public IControl {
 public:
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = DEFAULT_TEXT,
               const IColor& bgColor = COLOR_TRANSPARENT);

  const char* GetStr() const { return mStr.c_str(); }
  void Draw(IGraphics& g) override;

 private:
  std::string mStr;
  IColor mBGColor;
};

}  // namespace iplug::igraphics
