#pragma once

#include "platform/igraphics/core/IColor.h"
#include "platform/igraphics/core/IText.h"

#include <array>

namespace iplug::igraphics {

enum EVColor {
  kBG,  // background
  kFG,  // foreground: the handle of a slider
  kPR,  // pressed
  kFR,  // frame and track
  kHL,  // highlight
  kSH,  // shadow
  kX1,  // extra 1: the filled part of a track
  kX2,
  kX3,
  kNumVColors
};

struct IVColorSpec {
  std::array<IColor, kNumVColors> mColors{
      COLOR_TRANSPARENT,           // BG
      IColor(255, 200, 200, 200),  // FG
      IColor(255, 240, 240, 240),  // PR
      COLOR_DARK_GRAY,             // FR
      IColor(30, 0, 0, 0),         // HL
      IColor(60, 0, 0, 0),         // SH
      IColor(255, 249, 206, 34),   // X1
      IColor(255, 48, 166, 186),   // X2
      IColor(255, 249, 206, 34)    // X3
  };

  const IColor& GetColor(EVColor c) const { return mColors[c]; }
  void SetColor(EVColor c, const IColor& color) { mColors[c] = color; }
};

// The look of a vector control. Only the colours, shadows and the two text styles drive drawing;
// the remaining fields are kept for callers that set them.
struct IVStyle {
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  IVColorSpec colorSpec;
  IText labelText = IText(14.f);
  IText valueText = IText(14.f);
  float roundness = 0.f;
  float frameThickness = 1.f;
  float shadowOffset = 3.f;
  float widgetFrac = 1.f;

  IVStyle WithLabelText(const IText& t) const {
    IVStyle s = *this;
    s.labelText = t;
    return s;
  }
  IVStyle WithValueText(const IText& t) const {
    IVStyle s = *this;
    s.valueText = t;
    return s;
  }
};

inline const IVStyle DEFAULT_STYLE{};

}  // namespace iplug::igraphics
