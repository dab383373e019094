#pragma once

#include "platform/igraphics/controls/IKnobControlBase.h"
#include "platform/igraphics/controls/IVectorBase.h"

namespace iplug::igraphics {

// A slider: label on top, a track with a round handle, the value (with its unit) below.
// A press snaps the value to the pointer and a drag follows it; with Shift the drag moves the
// value relatively and ten times finer. When the value is editable, a press on it opens a text
// entry. Colours: FG handle (PR while pressed), FR track and frame, X1 the filled part.
class IVSliderControl : public IKnobControlBase, public IVectorBase {
 public:
  IVSliderControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool valueIsEditable = false,
                  EDirection direction = EDirection::Vertical, double gearing = 4.0, float handleSize = 8.f,
                  float trackSize = 2.f, bool handleInsideTrack = false);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnResize() override;
  void SetStyle(const IVStyle& style) override;
  void Draw(IGraphics& g) override;

  // The value as shown: the parameter's display with its unit, or the bare value.
  std::string GetValueText() const;

 private:
  double ValueAt(float x, float y) const;
  void Layout();

  bool mValueIsEditable;
  float mHandleSize;
  float mTrackSize;
  bool mHandleInsideTrack;
  IRECT mLabelRect;
  IRECT mTrackRect;
  IRECT mValueRect;
};

}  // namespace iplug::igraphics
