/*
 * Draws the test card's parts: a shaded backdrop, a knob with its name and value, and a field that
 * opens a parameter's choices. The knob and the field turn their normalized value into text
 * through the parameter, so it reads as the parameter formats it. Mouse input ends in the
 * control's prompt, or in the knob base class for dragging, and the drawing follows the value the
 * control then holds.
 */
#include "plugin/VantrelTestCard.h"

#include <algorithm>

#include "platform/igraphics/core/IGraphics.h"

using namespace iplug::igraphics;

IVStyle CardStyle() {
  return DEFAULT_STYLE.WithDrawShadows(false)
      .WithColor(kFG, kCardPaper)
      .WithColor(kPR, kCardInk)
      .WithColor(kFR, kCardInk)
      .WithColor(kX1, kCardAmber)
      .WithLabelText(IText(15.f, kCardInk, "Jost-Medium"))
      .WithValueText(IText(14.f, kCardInk, "Jost-Regular"));
}

CardBackdrop::CardBackdrop(const IRECT& bounds, const IRECT& card) : IControl(bounds), mCard(card) {
  // The backdrop spans the whole window, so it must let the mouse through.
  SetIgnoreMouse(true);
}

void CardBackdrop::Draw(IGraphics& g) {
  g.PathRect(mRECT);
  g.PathFill(IPattern::CreateLinearGradient(0, mRECT.T, 0, mRECT.B,
                                            {{kCardPaper, 0.f}, {IColor(255, 214, 200, 176), 1.f}}));
  // Filling uses up the path, so the rectangle is laid down again for the second gradient.
  g.PathRect(mRECT);
  // Darkens the edges. In a window 869 wide the radius is 521.4, and the shade starts at 0.6 of
  // that, about 313 from the centre.
  g.PathFill(IPattern::CreateRadialGradient(mRECT.MW(), mRECT.MH(), 0.6f * std::max(mRECT.W(), mRECT.H()),
                                            {{IColor(0, 0, 0, 0), 0.6f}, {IColor(40, 0, 0, 0), 1.f}}));
  // The shadow goes down before the card, which then covers its inner part.
  g.DrawFastDropShadow(mCard, mCard.GetPadded(16.f), 4.f, 0.f, 10.f);
  g.FillRoundRect(IColor(255, 250, 246, 238), mCard, 8.f);
  g.DrawRoundRect(kCardInk.WithAlpha(90), mCard, 8.f, nullptr, 1.5f);
}

CardKnob::CardKnob(const IRECT& bounds, int paramIdx) : IKnobControlBase(bounds, paramIdx) {
  mHideCursorOnDrag = false;
  mText = IText(15.f, kCardInk, "Jost-Regular");
  SetDisablePrompt(false);
}

// The entry opens over the value's own rectangle, so the typed text replaces the shown one in
// place.
void CardKnob::OnMouseDblClick(float, float, const IMouseMod&) { PromptUserInput(GetValueRect()); }

std::string CardKnob::GetValueText() const {
  const iplug::IParam* param = GetParam();
  if (!param) return {};
  std::string text;
  // The true marks the value as normalized; the parameter converts it to its own range before
  // formatting.
  param->GetDisplay(GetValue(), true, text);
  // A parameter without a unit gets no trailing space.
  if (*param->GetLabel()) text += std::string(" ") + param->GetLabel();
  return text;
}

void CardKnob::Draw(IGraphics& g) {
  const IRECT dial = DialRect();
  // The 6 leaves room for the thick arc, and large dials stop at 48. A dial 100 by 100 gives a
  // radius of 44.
  const float radius = std::min(48.f, 0.5f * std::min(dial.W(), dial.H()) - 6.f);
  const float cx = dial.MW(), cy = dial.MH();
  // The sweep covers 270 degrees: 0 is at -135, 0.5 points straight up at 0, and 1 is at 135.
  const float angle = -135.f + 270.f * static_cast<float>(GetValue());
  g.DrawArc(kCardInk.WithAlpha(60), cx, cy, radius, -135.f, 135.f, nullptr, 6.f);
  g.DrawArc(kCardAmber, cx, cy, radius, -135.f, angle, nullptr, 6.f);
  g.FillCircle(kCardInk, cx, cy, radius - 11.f);
  g.PathTransformSave();
  // Moving to the centre before rotating makes the pointer turn about the dial, so it can be drawn
  // as if pointing up. The restore keeps the text below from turning with it.
  g.PathTransformTranslate(cx, cy);
  g.PathTransformRotate(angle);
  // At radius 44 the pointer runs from 6 to 29 from the centre, inside the filled disc of 33.
  g.DrawLine(kCardPaper, 0.f, -6.f, 0.f, -(radius - 15.f), nullptr, 3.f);
  g.PathTransformRestore();
  const iplug::IParam* param = GetParam();
  // The name takes the strip from 40 to 20 above the bottom edge.
  g.DrawText(mText.WithFont("Jost-Medium"), param ? param->GetName() : "",
             mRECT.GetReducedFromBottom(20.f).GetFromBottom(20.f));
  g.DrawText(mText.WithSize(14.f), GetValueText().c_str(), GetValueRect());
}

CardChoiceField::CardChoiceField(const IRECT& bounds, int paramIdx) : IControl(bounds, paramIdx) {
  mText = IText(20.f, kCardInk, "Jost-Medium");
  SetDisablePrompt(false);
}

// One press anywhere in the field opens the prompt.
void CardChoiceField::OnMouseDown(float, float, const IMouseMod&) { PromptUserInput(mRECT); }

std::string CardChoiceField::GetChoiceText() const {
  const iplug::IParam* param = GetParam();
  if (!param) return {};
  std::string text;
  param->GetDisplay(GetValue(), true, text);
  return text;
}

void CardChoiceField::Draw(IGraphics& g) {
  g.FillRoundRect(kCardField, mRECT, 6.f);
  g.DrawRoundRect(kCardInk.WithAlpha(120), mRECT, 6.f, nullptr, 1.5f);
  const iplug::IParam* param = GetParam();
  const IRECT inner = mRECT.GetInset(12.f);
  // The name is set to the left and the choice is drawn in the same rectangle with its own
  // alignment, so long texts share the width.
  g.DrawText(IText(14.f, kCardInk.WithAlpha(180), "Jost-Regular", EAlign::Near), param ? param->GetName() : "",
             inner);
  g.DrawText(mText, GetChoiceText().c_str(), inner);
  const IRECT arrow = inner.GetFromRight(12.f).GetCentredInside(12.f, 7.f);
  // The two upper corners and the middle of the lower edge make a triangle that points down.
  g.FillTriangle(kCardInk, arrow.L, arrow.T, arrow.R, arrow.T, arrow.MW(), arrow.B);
}
