#pragma once
#include <memory>

#include "qhui/QHUIDriver.h"

class Vantrel;

// Starts the UI-script driver on the open editor when a run is requested for this product;
// null when none is requested or it could not start. The plug-in calls it from its editor-open
// hook once the application has installed it.
std::unique_ptr<qhui::Driver> StartVantrelDriver(Vantrel& plug);
