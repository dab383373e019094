#pragma once

#include "platform/igraphics/cairo/CairoCanvas.h"
#include "platform/igraphics/core/IGraphics.h"

namespace iplug::igraphics {

// The editor's graphics context drawing with Cairo: the core's context completed by this folder's
// canvas. The canvas is the first base, so it is made before the context and outlives it.
class CairoGraphics final : public CairoCanvas, public IGraphics {
 public:
  CairoGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f)
      : CairoCanvas(width, height, scale), IGraphics(delegate, width, height, fps, scale) {}
};

// The Cairo canvas of a context, for the layers that present or prefetch what it draws: every
// context is a CairoGraphics.
inline CairoCanvas& CanvasOf(IGraphics& g) { return static_cast<CairoGraphics&>(g); }

}  // namespace iplug::igraphics
