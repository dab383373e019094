#include "plugin/VantrelGraphics.h"

// Stand-in until the graphics layer exists: the plug-in runs without an editor.
iplug::IGraphicsSeam* MakeVantrelGraphics(iplug::igraphics::IGEditorDelegate&, int, int, int, float) {
  return nullptr;
}
