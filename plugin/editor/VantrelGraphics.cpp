#include "plugin/editor/VantrelGraphics.h"

#include "platform/igraphics/core/IGraphics.h"

iplug::IGraphicsSeam* MakeVantrelGraphics(iplug::igraphics::IGEditorDelegate& delegate, int width, int height, int fps,
                                          float scale) {
  return new iplug::igraphics::IGraphics(delegate, width, height, fps, scale);
}
