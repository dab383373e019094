/*
 * Draws a rounded frame at reduced opacity, pulled in by one unit to keep its stroke inside r,
 * then the label at full color.
 */
#include "plugin/PlaceholderOutline.h"

#include "platform/igraphics/core/IGraphics.h"

namespace vantrel_ui {

void DrawPlaceholderOutline(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, const char* label,
                            const iplug::igraphics::IColor& color) {
  using namespace iplug::igraphics;
  g.DrawRoundRect(color.WithAlpha(140), r.GetPadded(-1.f), 4.f, nullptr, 1.f);
  g.DrawText(IText(13.f, color, "Jost-Regular"), label, r);
}

}  // namespace vantrel_ui
