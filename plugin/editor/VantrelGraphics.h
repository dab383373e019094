#pragma once
#include "platform/iplug/IGEditorDelegate.h"

// The editor's graphics context for the plug-in; null when none can be made.
iplug::IGraphicsSeam* MakeVantrelGraphics(iplug::igraphics::IGEditorDelegate& delegate, int width, int height, int fps,
                                          float scale);
