#pragma once
#include "plugin/perform/LatchedPad.h"

// The vertical wah strip: while a pointer holds it, PERF WAH is on and PERF WAH POS follows the
// pointer's height (top 1, bottom 0). It can be latched on like the XY pad. Main thread only.
class PerfWahStrip : public LatchedPad {
 public:
  static constexpr int kPosIdx = 1;  // PERF WAH POS; PERF WAH is kEngageIdx

  PerfWahStrip(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  // Sets the strip from a pointer height in editor coordinates.
  void Place(float y);
  // The wah LATCH chip's operation.
  void SetLatched(bool on);
  // The handle's rectangle as drawn.
  iplug::igraphics::IRECT HandleRect() const;
};
