#include "plugin/VantrelLayout.h"

#include "plugin/Vantrel.h"

// Stand-in until the editor exists: there are no controls, so there are no pads to release.
void MakeVantrelLayout(iplug::igraphics::IGraphics*, Vantrel* plug) { plug->mEditorCloseHook = nullptr; }
