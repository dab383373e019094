#include <memory>

#include "platform/app/StandaloneMain.h"
#include "platform/igraphics/sdl/SdlHostWindow.h"

int main(int argc, char** argv) {
  return iplug::RunStandalone(argc, argv, iplug::MakePlug, [] { return std::make_unique<iplug::SdlHostWindow>(); });
}
