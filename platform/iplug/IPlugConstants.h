#pragma once

namespace iplug {

// Who caused a parameter change; handed to the change hooks so a plug-in can tell them apart.
enum EParamSource { kReset, kHost, kPresetRecall, kUI, kDelegate, kUnknown };

enum ERoute { kInput = 0, kOutput = 1 };

// The plug-in format a build targets; this layer builds only the standalone application.
enum EAPI { kAPIAPP };

}  // namespace iplug
