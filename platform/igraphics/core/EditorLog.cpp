/*
 * Formats diagnostics into one prefixed line and hands it to the installed sink, or to stderr when
 * verbose.
 */
#include "platform/igraphics/core/EditorLog.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/iplug/Verbosity.h"

namespace iplug::igraphics {

namespace {
// Guards gSink and is held while the sink runs, so a sink must not call EditorLog or
// SetEditorLogSink itself.
std::mutex gSinkMutex;
EditorLogSink gSink;
}  // namespace

void EditorLog(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  // Cuts a message off at 511 characters plus the terminator.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  const std::string line = std::string(kEditorLogPrefix) + message;

  std::lock_guard lock(gSinkMutex);
  if (gSink)
    gSink(line);
  else if (Verbose())
    std::fprintf(stderr, "%s\n", line.c_str());
}

void SetEditorLogSink(EditorLogSink sink) {
  std::lock_guard lock(gSinkMutex);
  gSink = std::move(sink);
}

std::string EditorThreadText() {
  char text[32];
  std::snprintf(text, sizeof text, "thread-%zx", std::hash<std::thread::id>{}(std::this_thread::get_id()));
  return text;
}

}  // namespace iplug::igraphics
