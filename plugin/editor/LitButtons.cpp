/*
 * Draws rows of lit caps and turns presses into parameter values. A press picks a value from its
 * position, stores it and reports it through SetDirty(true); Draw then works out from the value
 * alone which cap is lit, so host changes and clicks look the same. mPressed only sinks the caps
 * while the button is held. PING differs in that its release also sends a value.
 */
#include "plugin/editor/LitButtons.h"

#include <algorithm>
#include <cmath>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/editor/FlavorTheme.h"

using namespace iplug::igraphics;

namespace vantrel_ui {

namespace {

// Alpha comes first in these colours: the shadow is black at alpha 85.
constexpr IColor kCapShadow{85, 0, 0, 0};
constexpr IColor kCapBody{255, 40, 43, 42};
constexpr IColor kFaceLit{255, 113, 88, 51};
constexpr IColor kFaceDark{255, 62, 65, 62};
constexpr IColor kHighlightLit{150, 255, 241, 207};
constexpr IColor kHighlightDark{70, 255, 241, 207};
constexpr IColor kTextGlow{60, 255, 189, 76};
constexpr IColor kTextLit{255, 255, 229, 170};
constexpr IColor kTextDark{255, 203, 207, 196};
constexpr IColor kIndicatorWellLit{40, 255, 185, 68};
constexpr IColor kIndicatorWellDark{255, 30, 33, 30};
constexpr IColor kIndicatorLit{255, 242, 191, 100};
constexpr IColor kIndicatorDark{255, 99, 102, 93};

}  // namespace

IRECT DrawLitCap(IGraphics& g, const IRECT& r, const char* text, bool lit, bool pressed, float fontSize) {
  g.FillRoundRect(kCapShadow, r.GetTranslated(0.f, 2.f), 5.f);
  g.FillRoundRect(kCapBody, r, 5.f);
  const float sink = pressed ? 1.f : 0.f;
  const IRECT face(r.L + 2.f, r.T + 2.f + sink, r.R - 2.f, r.B - 2.f + sink);
  g.FillRoundRect(lit ? kFaceLit : kFaceDark, face, 3.f);
  g.DrawLine(lit ? kHighlightLit : kHighlightDark, face.L + 3.f, face.T + 1.f, face.R - 3.f, face.T + 1.f, nullptr,
             1.f);

  // Ends five points above the face's bottom to keep the text clear of the indicator line.
  const IRECT textRect(face.L, face.T, face.R, face.B - 5.f);
  const IText style(fontSize, kTextDark, "Jost-Regular");
  // The glow is the same text in faint amber, one point to either side, and must be drawn before
  // the sharp text.
  if (lit) {
    g.DrawText(style.WithFGColor(kTextGlow), text, textRect.GetTranslated(-1.f, 0.f));
    g.DrawText(style.WithFGColor(kTextGlow), text, textRect.GetTranslated(1.f, 0.f));
  }
  g.DrawText(style.WithFGColor(lit ? kTextLit : kTextDark), text, textRect);

  const float y = face.B - 4.f, cx = 0.5f * (face.L + face.R);
  g.DrawLine(lit ? kIndicatorWellLit : kIndicatorWellDark, cx - 9.f, y, cx + 9.f, y, nullptr, 4.f);
  g.DrawLine(lit ? kIndicatorLit : kIndicatorDark, cx - 8.f, y, cx + 8.f, y, nullptr, 1.5f);
  return face;
}

}  // namespace vantrel_ui

namespace {

constexpr float kButtonInset = 2.f;
constexpr float kLabelSize = 13.f;
constexpr float kTitleSize = 14.f;

}  // namespace

LitButtons::LitButtons(Vantrel* plug, const IRECT& bounds, int param, std::initializer_list<const char*> labels,
                       const char* title, IActionFunction action)
    : IControl(bounds, param, std::move(action)),
      mPlug(plug),
      mLabels(labels.begin(), labels.end()),
      mTitle(title ? title : "") {
  // At least one label is kept, so NButtons() is never 0 and Draw can divide by it.
  if (mLabels.empty()) mLabels.emplace_back("");
  // Presses are measured against the target, so a title must not count as part of the buttons.
  if (!mTitle.empty()) mTargetRECT = bounds.GetReducedFromTop(kTitledButtonsTop);
}

double LitButtons::ValueForPressAt(float x) const {
  if (GetParamIdx() == fe::kPing) return 1.0;  // momentary: on while held
  const int n = NButtons();
  // A single button toggles, which also keeps n - 1 below from being zero.
  if (n < 2) return GetValue() > 0.5 ? 0.0 : 1.0;
  const IRECT& t = mTargetRECT;
  // With three buttons over 300 points, a press at 150 gives k = 1 and the value 0.5. The clamp
  // keeps a press on the right edge, where k would be 3, on the last button.
  const int k = static_cast<int>(std::trunc((x - t.L) / (t.R - t.L) * n));
  return static_cast<double>(std::clamp(k, 0, n - 1)) / (n - 1);
}

void LitButtons::OnMouseDown(float x, float, const IMouseMod&) {
  mPressed = true;
  SetValue(ValueForPressAt(x));
  SetDirty(true);
}

// The second press of a quick pair counts as an ordinary one, so fast clicking toggles each time.
void LitButtons::OnMouseDblClick(float x, float y, const IMouseMod& mod) { OnMouseDown(x, y, mod); }

void LitButtons::Release() {
  mPressed = false;
  if (GetParamIdx() == fe::kPing) {
    SetValue(0.0);
    SetDirty(true);
  } else {
    // Redraws the raised cap without reporting again; passing true would run the flip button's
    // action a second time.
    SetDirty(false);
  }
}

void LitButtons::OnMouseUp(float, float, const IMouseMod&) { Release(); }

// A cancelled touch must release as well, or PING would stay on.
void LitButtons::OnTouchCancelled(float, float, const IMouseMod&) { Release(); }

bool LitButtons::IsLit(int i) const {
  const int n = NButtons();
  // With one button the formula below would multiply by zero and show it lit at any value.
  if (n == 1) return GetValue() > 0.5;
  return i == static_cast<int>(std::lround(GetValue() * (n - 1)));
}

void LitButtons::Draw(IGraphics& g) {
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::ThemeOf(mPlug);
  if (!mTitle.empty())
    g.DrawText(IText(kTitleSize, theme.ink, "Jost-Regular"), mTitle.c_str(), mRECT.GetFromTop(kTitleHeight));

  const IRECT& t = mTargetRECT;
  const int n = NButtons();
  const float w = (t.R - t.L) / n;
  const bool isFlip = GetParamIdx() == iplug::igraphics::kNoParameter;
  for (int i = 0; i < n; ++i) {
    // Insetting each cell by two points leaves a gap of four between neighbouring caps.
    const IRECT cell = IRECT(t.L + i * w, t.T, t.L + (i + 1) * w, t.B).GetInset(kButtonInset);
    const bool lit = IsLit(i);
    // The flip button names the side a press leads to, in place of its label.
    const char* text = isFlip ? (lit ? "front" : "back") : mLabels[static_cast<size_t>(i)].c_str();
    vantrel_ui::DrawLitCap(g, cell, text, lit, mPressed, kLabelSize);
  }
}
