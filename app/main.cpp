/*
 * Runs the plug-in as a standalone SDL application whose factory installs the UI-script driver's
 * starter on each instance it makes.
 */
#include <memory>

#include "app/VantrelDriverStart.h"
#include "platform/app/StandaloneMain.h"
#include "platform/app/StandardStreams.h"
#include "platform/igraphics/sdl/SdlHostWindow.h"
#include "plugin/Vantrel.h"
#include "plugin/presets/PresetFiles.h"

namespace {

// The plug-in with the UI-script driver's platform side wired in.
iplug::IPlugAPP* MakeVantrelWithDriver(const iplug::InstanceInfo& info) {
  // The cast is unchecked, so MakePlug must return a Vantrel.
  auto* plug = static_cast<Vantrel*>(iplug::MakePlug(info));
  plug->SetDriverStarter(StartVantrelDriver);
  return plug;
}

}  // namespace

int main(int argc, char** argv) {
  // Goes first because GoOnWithoutEditor, handed to RunStandalone below, reports on stderr.
  iplug::PrepareStandardStreams();
  return iplug::RunStandalone(
      argc, argv, MakeVantrelWithDriver, [] { return std::make_unique<iplug::SdlHostWindow>(); }, GoOnWithoutEditor,
      [](const std::string& path, iplug::IByteChunk& chunk, std::string& refusal) {
        return ReadPresetFile(path, chunk, refusal);
      });
}
