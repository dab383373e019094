#include <malloc.h>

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
  auto* plug = static_cast<Vantrel*>(iplug::MakePlug(info));
  plug->SetDriverStarter(StartVantrelDriver);
  return plug;
}

// Image decodes borrow tens of megabytes for a moment, on worker threads too. Left to itself
// the allocator raises its threshold for mapping blocks of their own after the first such block
// is freed, and then keeps the later ones in its arenas for good; a fixed threshold hands every
// large buffer back to the system as soon as it is freed.
constexpr int kOwnMappingFromBytes = 1 << 20;

}  // namespace

int main(int argc, char** argv) {
  iplug::PrepareStandardStreams();
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
  return iplug::RunStandalone(
      argc, argv, MakeVantrelWithDriver, [] { return std::make_unique<iplug::SdlHostWindow>(); }, GoOnWithoutEditor,
      [](const std::string& path, iplug::IByteChunk& chunk, std::string& refusal) {
        return ReadPresetFile(path, chunk, refusal);
      });
}
