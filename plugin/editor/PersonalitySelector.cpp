/*
 * Draws a framed box with the current flavour's name and a chevron, and opens the parameter's
 * prompt when pressed. The name is read from the parameter at each drawing, so no copy of the
 * choice is kept here.
 */
#include "plugin/editor/PersonalitySelector.h"

#include <string>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"

using namespace iplug::igraphics;

namespace {

constexpr float kCornerRadius = 4.f;
constexpr float kTextSize = 18.f;
constexpr float kTextLeftPad = 12.f;
// The chevron spans 20 to 12 points from the right edge, so ending the name's box at 30 leaves 10
// points between them.
constexpr float kTextRightPad = 30.f;
constexpr float kChevronFromRight = 16.f;
constexpr float kChevronHalfWidth = 4.f;
constexpr float kChevronHalfHeight = 2.f;
constexpr float kChevronThickness = 1.5f;

}  // namespace

PersonalitySelector::PersonalitySelector(Vantrel* plug, const IRECT& bounds)
    : IControl(bounds, fe::kFlavor), mPlug(plug) {
  SetDisablePrompt(false);
  SetTooltip("Choose filter personality");
}

void PersonalitySelector::OnMouseDown(float, float, const IMouseMod&) { PromptUserInput(mTargetRECT, 0); }

// Treated as another press, so a quick second click opens the prompt instead of running the base
// class's double-click action.
void PersonalitySelector::OnMouseDblClick(float x, float y, const IMouseMod& mod) { OnMouseDown(x, y, mod); }

void PersonalitySelector::Draw(IGraphics& g) {
  const IColor& color = vantrel_ui::ThemeOf(mPlug).ink;
  const IRECT& r = mTargetRECT;
  g.DrawRoundRect(color, r, kCornerRadius, nullptr, 1.f);

  // Without a parameter the name stays empty, and the frame and chevron are still drawn.
  std::string name;
  if (const iplug::IParam* param = GetParam()) param->GetDisplay(name);
  g.DrawText(IText(kTextSize, color, "Jost-Regular", EAlign::Near), name.c_str(),
             IRECT(r.L + kTextLeftPad, r.T, r.R - kTextRightPad, r.B));

  const float cx = r.R - kChevronFromRight, cy = 0.5f * (r.T + r.B);
  g.DrawLine(color, cx - kChevronHalfWidth, cy - kChevronHalfHeight, cx, cy + kChevronHalfHeight, nullptr,
             kChevronThickness);
  g.DrawLine(color, cx, cy + kChevronHalfHeight, cx + kChevronHalfWidth, cy - kChevronHalfHeight, nullptr,
             kChevronThickness);
}
