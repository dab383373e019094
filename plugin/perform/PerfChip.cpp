/*
 * Turns a press and release by one pointer into a single call of the chip's action, and draws the
 * chip filled when lit or outlined when not. The pointer that pressed owns the chip until it lifts
 * or is cancelled, and other pointers are ignored meanwhile.
 */
#include "plugin/perform/PerfChip.h"

#include <algorithm>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/editor/FlavorTheme.h"

using namespace iplug::igraphics;

namespace {

constexpr float kDisabledStrength = 0.4f;
constexpr float kOutlineStrength = 0.35f;
constexpr float kLitRadius = 6.f;
// Half the outline's thickness, so the stroke stays inside the bounds; the outline radius is the
// lit radius less this inset, 6 - 0.75 = 5.25.
constexpr float kOutlineInset = 0.75f;
constexpr float kOutlineRadius = 5.25f;
constexpr float kOutlineThickness = 1.5f;
constexpr float kLabelSize = 12.f;

// A dimmed outline has strength 0.35 * 0.4 = 0.14, which gives alpha 35.
int AlphaOf(float strength) { return static_cast<int>(std::min(1.f, strength) * 255.f); }

}  // namespace

PerfChip::PerfChip(const IRECT& bounds, const char* label, Action action)
    : IControl(bounds), mLabel(label), mAction(std::move(action)) {
  SetMouseDblAsSingleClick(true);
}

void PerfChip::OnMouseDown(float, float, const IMouseMod& mod) {
  if (mod.R || mPressed) return;
  mPressed = true;
  mTouchId = mod.touchID;
}

void PerfChip::OnMouseUp(float x, float y, const IMouseMod& mod) {
  if (!mPressed || mod.touchID != mTouchId) return;
  // Cleared before the action runs, so the callback sees the chip unpressed. mEnabled is read at
  // the release, so disabling the chip during a press suppresses the click.
  mPressed = false;
  // A release off the chip cancels the click.
  if (mEnabled && mTargetRECT.Contains(x, y) && mAction) mAction(*this);
}

void PerfChip::OnTouchCancelled(float, float, const IMouseMod& mod) {
  if (mPressed && mod.touchID == mTouchId) mPressed = false;
}

void PerfChip::SetLit(bool lit) {
  if (lit == mLit) return;
  mLit = lit;
  SetDirty(false);
}

void PerfChip::SetEnabled(bool enabled) {
  if (enabled == mEnabled) return;
  mEnabled = enabled;
  SetDirty(false);
}

void PerfChip::Draw(IGraphics& g) {
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::themes[vantrel_ui::ThemeFlavor(*this)];
  const float strength = mEnabled ? 1.f : kDisabledStrength;
  IColor labelColor;
  if (mLit) {
    g.FillRoundRect(theme.ink.WithAlpha(AlphaOf(strength)), mRECT, kLitRadius);
    labelColor = theme.paper.WithAlpha(AlphaOf(strength));
  } else {
    g.DrawRoundRect(theme.ink.WithAlpha(AlphaOf(kOutlineStrength * strength)), mRECT.GetInset(kOutlineInset),
                    kOutlineRadius, nullptr, kOutlineThickness);
    labelColor = theme.ink.WithAlpha(AlphaOf(strength));
  }
  g.DrawText(IText(kLabelSize, labelColor, "Jost-Regular"), mLabel, mRECT);
}
