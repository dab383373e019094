#pragma once
#include <optional>
#include <string>

#include "platform/app/Settings.h"

namespace iplug {

// What the user asked for on the command line. Device choices override settings.ini for
// this run and are written back only with --save-settings.
struct CommandLine {
  std::optional<std::string> audioDriver, device, input, output, midiIn;
  std::optional<std::string> stateFile;  // a saved preset to start with
  std::optional<int> sampleRate, bufferFrames;
  bool listDevices = false;
  bool headless = false;
  bool saveSettings = false;
  bool help = false;
  bool verbose = false;
  int quitAfterMs = 0;  // 0: run until asked to quit
};

// Parses argv; on a bad option returns nothing and puts one line in `error`.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error);

void ApplyCommandLine(const CommandLine& line, AppSettings& settings);

extern const char* const kUsage;

}  // namespace iplug
