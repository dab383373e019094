#pragma once
#include "platform/app/IPlugAPPHost.h"

namespace iplug {

// The standalone application's entry: command line, settings.ini, then the host's whole life.
// makeWindow may be null (no window layer): the app then always runs headless. goOnWithoutWindow
// decides whether a run without a window goes on (none: it always does). readStateFile reads the
// --state file as the editor reads a preset file.
int RunStandalone(int argc, const char* const* argv, IPlugAPPHost::PlugFactory makePlug,
                  IPlugAPPHost::WindowFactory makeWindow, IPlugAPPHost::WindowlessCheck goOnWithoutWindow = nullptr,
                  IPlugAPPHost::StateFileReader readStateFile = nullptr);

}  // namespace iplug
