/*
 * Shows a captioned outline in the fixed box kBox, taking the ink from the theme again at each
 * draw.
 */
#include "plugin/PresetBar.h"

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/FlavorTheme.h"
#include "plugin/PlaceholderOutline.h"

using namespace iplug::igraphics;

PresetBar::PresetBar(Vantrel* plug) : IControl(kBox), mPlug(plug) { SetTooltip("Presets"); }

void PresetBar::Draw(IGraphics& g) {
  vantrel_ui::DrawPlaceholderOutline(g, mRECT, "Presets", vantrel_ui::ThemeOf(mPlug).ink);
}
