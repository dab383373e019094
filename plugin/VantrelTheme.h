#pragma once
#include "platform/iplug/IGraphicsSeam.h"

class Vantrel;

// Sets group visibility and the flavour theme from the current parameter values.
void RefreshVantrelTheme(iplug::igraphics::IGraphics* graphics, Vantrel* plug);
