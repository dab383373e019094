#pragma once
#include <functional>
#include <string>

namespace iplug::igraphics {

// The editor view's diagnostics: one line per message, prefixed so a blank editor can be traced
// afterwards. They go to stderr, because stdout carries the UI-script driver's result lines, and
// only when diagnostics are asked for (iplug::Verbose): a player's terminal stays quiet.
using EditorLogSink = std::function<void(const std::string& line)>;

void EditorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Tests capture the lines (a sink receives every line); an empty sink restores stderr.
void SetEditorLogSink(EditorLogSink sink);

// Names the calling thread in a message, e.g. "thread-7f3a..." (stable for the thread's life).
std::string EditorThreadText();

inline constexpr const char* kEditorLogPrefix = "ulvane/editor: ";

}  // namespace iplug::igraphics
