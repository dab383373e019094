#pragma once

namespace iplug {

// Whether developer diagnostics (the editor view's log, the audio and MIDI libraries' own
// messages) reach stderr. Off by default, so a terminal shows one line per fact; on with the
// app's --verbose, or when this environment variable is set to anything but "" or "0".
inline constexpr const char* kVerboseEnv = "VANTREL_VERBOSE";

bool Verbose();
void SetVerbose(bool on);  // main thread, at start

}  // namespace iplug
