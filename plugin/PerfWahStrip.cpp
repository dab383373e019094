/*
 * Binds the strip to two parameters, tracks its latch and draws its outline.
 */
#include "plugin/PerfWahStrip.h"

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/FlavorTheme.h"
#include "plugin/PlaceholderOutline.h"

using namespace iplug::igraphics;

// The list order must match kEngageIdx and kPosIdx.
PerfWahStrip::PerfWahStrip(Vantrel* plug, const IRECT& bounds)
    : IControl(bounds, {fe::kPerfWah, fe::kPerfWahPos}), mPlug(plug) {
  SetMouseDblAsSingleClick(true);
}

void PerfWahStrip::SetLatched(bool latched) {
  // Without this return, a callback that sets the same state again would recurse endlessly.
  if (latched == mLatched) return;
  mLatched = latched;
  if (mOnChange) mOnChange();
}

void PerfWahStrip::ReleaseIfEngaged() {}

void PerfWahStrip::CancelPress() {}

void PerfWahStrip::Draw(IGraphics& g) {
  vantrel_ui::DrawPlaceholderOutline(g, mRECT, "WAH", vantrel_ui::ThemeOf(mPlug).ink);
}
