#pragma once

#include "platform/igraphics/core/IColor.h"

#include <initializer_list>
#include <vector>

namespace iplug::igraphics {

enum class EPatternType { Solid, Linear, Radial };

struct IColorStop {
  IColor mColor;
  float mOffset = 0.f;  // 0..1 along the gradient
};

// A fill: one colour, or a linear or radial gradient. Beyond its ends a gradient keeps the colour
// of the nearest stop.
struct IPattern {
  EPatternType mType = EPatternType::Solid;
  std::vector<IColorStop> mStops;
  float mX1 = 0.f, mY1 = 0.f, mX2 = 0.f, mY2 = 0.f;  // linear: start and end points
  float mCX = 0.f, mCY = 0.f, mRadius = 0.f;         // radial: centre and radius

  IPattern(const IColor& color) : mStops{{color, 0.f}} {}  // implicit: a colour is a pattern

  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2,
                                       std::initializer_list<IColorStop> stops) {
    IPattern p(EPatternType::Linear, stops);
    p.mX1 = x1;
    p.mY1 = y1;
    p.mX2 = x2;
    p.mY2 = y2;
    return p;
  }

  static IPattern CreateRadialGradient(float cx, float cy, float radius, std::initializer_list<IColorStop> stops) {
    IPattern p(EPatternType::Radial, stops);
    p.mCX = cx;
    p.mCY = cy;
    p.mRadius = radius;
    return p;
  }

 private:
  IPattern(EPatternType type, std::initializer_list<IColorStop> stops) : mType(type), mStops(stops) {}
};

}  // namespace iplug::igraphics
