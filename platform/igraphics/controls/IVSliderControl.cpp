/*
 * Maps pointer positions to a normalised value and paints the slider from that value. Layout
 * splits mRECT into label, track and value areas; ValueAt and Draw both work from the resulting
 * mTrackRect, which keeps the handle under the pointer. Layout has to run again whenever the
 * bounds or the style change.
 */
#include "platform/igraphics/controls/IVSliderControl.h"

#include "platform/igraphics/core/IGraphics.h"

#include <algorithm>
#include <cstdio>

namespace iplug::igraphics {

IVSliderControl::IVSliderControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueIsEditable, EDirection direction, double gearing, float handleSize,
                                 float trackSize, bool handleInsideTrack)
    : IKnobControlBase(bounds, paramIdx, direction, gearing),
      IVectorBase(*this, style, label),
      mValueIsEditable(valueIsEditable),
      mHandleSize(handleSize),
      mTrackSize(trackSize),
      mHandleInsideTrack(handleInsideTrack) {
  mHideCursorOnDrag = false;
  Layout();
}

void IVSliderControl::OnResize() { Layout(); }

void IVSliderControl::SetStyle(const IVStyle& style) {
  // The style is stored first, because Layout reads its text sizes and show flags.
  IVectorBase::SetStyle(style);
  Layout();
}

void IVSliderControl::Layout() {
  const float labelH = mLabelStr.empty() || !mStyle.showLabel ? 0.f : mStyle.labelText.mSize + 4.f;
  const float valueH = mStyle.showValue ? mStyle.valueText.mSize + 4.f : 0.f;
  mLabelRect = mRECT.GetFromTop(labelH);
  mValueRect = mRECT.GetFromBottom(valueH);
  // In a vertical slider 100 high with both texts at size 14, the track spans 18 to 82 from the
  // top; a handle size of 8 then narrows the travel to 26..74.
  mTrackRect = IRECT(mRECT.L, mRECT.T + labelH, mRECT.R, mRECT.B - valueH);
  // The handle travels inside the track area, so the pointer maps to the handle's centre.
  const float inset = mHandleInsideTrack ? mHandleSize + mTrackSize : mHandleSize;
  if (mDirection == EDirection::Horizontal)
    mTrackRect = IRECT(mTrackRect.L + inset, mTrackRect.T, mTrackRect.R - inset, mTrackRect.B);
  else
    mTrackRect = IRECT(mTrackRect.L, mTrackRect.T + inset, mTrackRect.R, mTrackRect.B - inset);
}

// Not clamped: a pointer beyond the track gives less than 0 or more than 1, so callers clamp. A
// track without length returns the current value instead of dividing by zero.
double IVSliderControl::ValueAt(float x, float y) const {
  if (mDirection == EDirection::Horizontal)
    return mTrackRect.W() > 0.f ? (x - mTrackRect.L) / mTrackRect.W() : GetValue();
  // y grows downwards, so the value is measured up from the bottom: with B 74 and H 48, y 50 gives
  // 0.5.
  return mTrackRect.H() > 0.f ? (mTrackRect.B - y) / mTrackRect.H() : GetValue();
}

std::string IVSliderControl::GetValueText() const {
  const IParam* param = GetParam();
  if (!param) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", GetValue());
    return text;
  }
  std::string display;
  param->GetDisplay(GetValue(), true, display);
  if (*param->GetLabel()) display += std::string(" ") + param->GetLabel();
  return display;
}

void IVSliderControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  // Without a context or a bound parameter, a press on the value text is handled as a press on the
  // slider.
  if (mValueIsEditable && mValueRect.Contains(x, y) && GetUI() && GetParam()) {
    std::string display;
    GetParam()->GetDisplay(GetValue(), true, display, false);
    GetUI()->CreateTextEntry(*this, mStyle.valueText, mValueRect, display.c_str());
    return;
  }
  IKnobControlBase::OnMouseDown(x, y, mod);
  // A fine press leaves the value alone, so the relative drag starts from where it was.
  if (!IsFineControl(mod)) {
    mMouseDragValue = std::clamp(ValueAt(x, y), 0.0, 1.0);
    SetValue(Constrained(mMouseDragValue));
    SetDirty(true);
  }
}

void IVSliderControl::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  if (!mMouseDown) return;
  if (IsFineControl(mod)) {
    IKnobControlBase::OnMouseDrag(x, y, dX, dY, mod);
    return;
  }
  // Uses the absolute position, not dX and dY, so after overshooting an end the handle follows
  // again as soon as the pointer is back on the track.
  mMouseDragValue = std::clamp(ValueAt(x, y), 0.0, 1.0);
  SetValue(Constrained(mMouseDragValue));
  SetDirty(true);
}

void IVSliderControl::Draw(IGraphics& g) {
  const IColor& bg = GetColor(kBG);
  if (bg.A > 0) g.FillRect(bg, mRECT);
  if (mStyle.showLabel && !mLabelStr.empty()) g.DrawText(mStyle.labelText, mLabelStr.c_str(), mLabelRect);
  if (mStyle.showValue) g.DrawText(mStyle.valueText, GetValueText().c_str(), mValueRect);

  const float v = static_cast<float>(GetValue());
  const bool horizontal = mDirection == EDirection::Horizontal;
  // The inverse of ValueAt: with L 10, width 100 and value 0.25 the handle sits at 35.
  const float hx = horizontal ? mTrackRect.L + v * mTrackRect.W() : mTrackRect.MW();
  const float hy = horizontal ? mTrackRect.MH() : mTrackRect.B - v * mTrackRect.H();
  if (horizontal) {
    g.DrawLine(GetColor(kFR), mTrackRect.L, hy, mTrackRect.R, hy, nullptr, mTrackSize);
    g.DrawLine(GetColor(kX1), mTrackRect.L, hy, hx, hy, nullptr, mTrackSize);
  } else {
    g.DrawLine(GetColor(kFR), hx, mTrackRect.T, hx, mTrackRect.B, nullptr, mTrackSize);
    g.DrawLine(GetColor(kX1), hx, hy, hx, mTrackRect.B, nullptr, mTrackSize);
  }
  if (mStyle.drawShadows)
    g.FillCircle(GetColor(kSH), hx + mStyle.shadowOffset * 0.5f, hy + mStyle.shadowOffset * 0.5f, mHandleSize);
  g.FillCircle(mMouseDown ? GetColor(kPR) : GetColor(kFG), hx, hy, mHandleSize);
  if (mStyle.drawFrame) g.DrawCircle(GetColor(kFR), hx, hy, mHandleSize, nullptr, mStyle.frameThickness);
}

}  // namespace iplug::igraphics
