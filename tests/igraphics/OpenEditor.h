#pragma once

#include "platform/igraphics/cairo/CairoGraphics.h"

namespace igraphics_test {

// Opens a headless editor on the delegate the way the plug-in does, so the delegate's pushes
// and its layout reach it; forcedFailures makes the drawing context fail that many times.
inline iplug::igraphics::IGraphics& OpenEditor(iplug::igraphics::IGEditorDelegate& delegate, int width = 400,
                                               int height = 300, int forcedFailures = 0) {
  delegate.mMakeGraphicsFunc = [&delegate, width, height, forcedFailures]() -> iplug::IGraphicsSeam* {
    auto* g = new iplug::igraphics::CairoGraphics(delegate, width, height);
    g->ForceDrawContextFailures(forcedFailures);
    return g;
  };
  delegate.OpenWindow(nullptr);
  return *delegate.GetUI();
}

}  // namespace igraphics_test
