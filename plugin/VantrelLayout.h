#pragma once
#include "platform/iplug/IGraphicsSeam.h"

class Vantrel;

// Removes every control and builds the editor for the current view mode.
void MakeVantrelLayout(iplug::igraphics::IGraphics* graphics, Vantrel* plug);
