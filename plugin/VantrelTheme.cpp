#include "plugin/VantrelTheme.h"

// Stand-in until the editor exists: nothing is themed.
void RefreshVantrelTheme(iplug::igraphics::IGraphics*, Vantrel*) {}
