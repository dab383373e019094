/*
 * Binds the pad to three parameters, tracks its latch and draws its outline.
 */
#include "plugin/PerfXYPad.h"

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/FlavorTheme.h"
#include "plugin/PlaceholderOutline.h"

using namespace iplug::igraphics;

// List order sets the value indices: kPerfXY 0, kPerfX 1, kPerfY 2.
PerfXYPad::PerfXYPad(Vantrel* plug, const IRECT& bounds)
    : IControl(bounds, {fe::kPerfXY, fe::kPerfX, fe::kPerfY}), mPlug(plug) {
  SetMouseDblAsSingleClick(true);
}

void PerfXYPad::SetLatched(bool latched) {
  if (latched == mLatched) return;
  // Stored before the callback, so a listener that asks IsLatched gets the new state.
  mLatched = latched;
  if (mOnChange) mOnChange();
}

void PerfXYPad::Commit() {}

void PerfXYPad::ReleaseIfEngaged() {}

void PerfXYPad::CancelPress() {}

void PerfXYPad::Draw(IGraphics& g) {
  vantrel_ui::DrawPlaceholderOutline(g, mRECT, "XY", vantrel_ui::ThemeOf(mPlug).ink);
}
