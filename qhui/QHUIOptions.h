#pragma once
// The engine options a driver starts its run with.

#include "qhui/QHUIDriver.h"
#include "qhui/QHUIRequest.h"

namespace qhui {

// The configuration's surfaces, and QHUI_STEP_TIMEOUT when it reads as a finite number above 0.
EngineOptions engineOptions(const DriverConfig& config, const EnvLookup& env);

}  // namespace qhui
