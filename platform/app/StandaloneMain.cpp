#include "platform/app/StandaloneMain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/app/BoundedCall.h"
#include "platform/app/CommandLine.h"
#include "platform/app/LibraryMessages.h"
#include "platform/app/MidiInput.h"
#include "platform/app/PrintableText.h"
#include "platform/app/PulseAudioDevice.h"
#include "platform/app/RtAudioDevice.h"
#include "platform/iplug/UserHome.h"
#include "platform/iplug/Verbosity.h"

namespace iplug {
namespace {

// HOME when settings and presets can be kept below it; otherwise one line saying why not.
std::optional<std::string> UsableHomeOrSayWhy() {
  const char* home = std::getenv("HOME");
  const HomeStatus status = JudgeHome(home);
  if (status == HomeStatus::kUsable) return std::string(home);
  const std::string why = status == HomeStatus::kUnset || status == HomeStatus::kEmpty
                              ? DescribeHome(status)
                              : "HOME \"" + PrintableText(home) + "\" " + DescribeHome(status);
  std::fprintf(stderr, "%s: settings and presets will not be saved\n", why.c_str());
  return std::nullopt;
}

// The exit code, unless a call into an audio server still hangs: then the process ends here, at
// once, since the libraries' own exit handlers would wait for that server too.
int EndLeavingHungCallsAlone(int exitCode) {
  if (!CallsLeftHanging()) return exitCode;
  std::fflush(nullptr);
  ::_exit(exitCode);
}

}  // namespace

int RunStandalone(int argc, const char* const* argv, IPlugAPPHost::PlugFactory makePlug,
                  IPlugAPPHost::WindowFactory makeWindow, IPlugAPPHost::WindowlessCheck goOnWithoutWindow,
                  IPlugAPPHost::StateFileReader readStateFile) {
  std::string error;
  const auto line = ParseCommandLine(argc, argv, error);
  if (!line) {
    std::fprintf(stderr, "tawny-lark: %s\n", error.c_str());
    return 2;
  }
  if (line->verbose) SetVerbose(true);
  if (!Verbose()) KeepLibraryMessagesQuiet();
  // Both are asked for to be read, paged or searched: standard output.
  if (line->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Before anything asks an audio server: a server that never answers must not outlast Ctrl+C.
  MainLoop::InstallQuitSignals();
  if (line->listDevices) {
    std::fputs((PulseAudioDevice::ListDevices() + RtAudioDevice::ListDevices() + MidiInput::ListPorts()).c_str(),
               stdout);
    return EndLeavingHungCallsAlone(0);
  }

  IPlugAPPHost::Options options;
  options.home = UsableHomeOrSayWhy();
  AppSettings stored;
  bool storedExists = false;
  if (options.home) {
    const std::string path = SettingsPath(*options.home);
    std::error_code ec;
    storedExists = std::filesystem::exists(path, ec);
    std::string warnings;
    stored = LoadSettings(path, warnings);
    std::fwrite(warnings.data(), 1, warnings.size(), stderr);
  }
  options.settings = stored;
  ApplyCommandLine(*line, options.settings);
  // A first run leaves the defaults behind for the user to edit; command-line choices are
  // kept only when asked for.
  options.settingsSaveAsked = line->saveSettings;
  if (line->saveSettings)
    options.settingsToSave = options.settings;
  else if (!storedExists)
    options.settingsToSave = stored;
  options.quitAfterMs = line->quitAfterMs;
  options.stateFile = line->stateFile;
  options.headless = line->headless || !makeWindow;
  options.goOnWithoutWindow = std::move(goOnWithoutWindow);
  options.readStateFile = std::move(readStateFile);

  auto host = std::make_unique<IPlugAPPHost>(std::move(makePlug), IPlugAPPHost::MakeDevice, std::move(makeWindow));
  return EndLeavingHungCallsAlone(host->Run(options));
}

}  // namespace iplug
