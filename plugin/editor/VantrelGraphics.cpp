/*
 * Creates the Cairo graphics context for the editor; nothing here keeps the pointer, so the caller
 * must.
 */
#include "plugin/editor/VantrelGraphics.h"

#include "platform/igraphics/cairo/CairoGraphics.h"

iplug::IGraphicsSeam* MakeVantrelGraphics(iplug::igraphics::IGEditorDelegate& delegate, int width, int height, int fps,
                                          float scale) {
  return new iplug::igraphics::CairoGraphics(delegate, width, height, fps, scale);
}
