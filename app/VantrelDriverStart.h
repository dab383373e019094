#pragma once
#include <memory>
#include <string>

#include "qhui/QHUIDriver.h"

class Vantrel;

// Starts the UI-script driver on the open editor when a run is requested for this product;
// null when none is requested or it could not start. The plug-in calls it from its editor-open
// hook once the application has installed it.
std::unique_ptr<qhui::Driver> StartVantrelDriver(Vantrel& plug);

// Asked when the app runs without a window, with the reason. A script asked for through the
// environment cannot run, and a harness waiting for it should learn so at once: one line on
// stderr, and false (the app ends with status 1). A trigger file is left for a later run with a
// window, with one line saying so; the app goes on.
bool GoOnWithoutEditor(const std::string& reason);
