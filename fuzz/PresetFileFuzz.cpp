// Hands untrusted bytes to the preset bar of an open editor as a user preset file: whatever the
// bytes, the file is either refused with nothing changed, or it has a preset file's framing,
// every parameter ends within its range and the bar shows the file's name.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/PresetBar.h"
#include "plugin/presets/PresetFiles.h"

namespace {

constexpr const char* kStem = "input";

void Require(bool condition) {
  if (!condition) std::abort();
}

std::array<double, fe::kNumParams> Values(const Vantrel& plug) {
  std::array<double, fe::kNumParams> values{};
  for (int i = 0; i < fe::kNumParams; ++i) values[i] = plug.GetParam(i)->Value();
  return values;
}

// One file, rewritten for every input, in a folder of its own that goes when the run ends.
class ScratchFile {
 public:
  ScratchFile() {
    std::string folder = "/tmp/tl-fuzz-preset-XXXXXX";
    Require(mkdtemp(folder.data()) != nullptr);
    mFolder = folder;
    mPath = mFolder + "/" + kStem + kPresetExtension;
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  const std::string& Path() const { return mPath; }

 private:
  std::string mFolder, mPath;
};

struct OpenEditor {
  Vantrel plug{iplug::InstanceInfo{}};
  PresetBar* bar = nullptr;

  OpenEditor() {
    plug.OpenWindow(nullptr);
    iplug::igraphics::IGraphics* g = plug.GetUI();
    Require(g != nullptr);
    for (int i = 0; i < g->NControls() && !bar; ++i) bar = dynamic_cast<PresetBar*>(g->GetControl(i));
    Require(bar != nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OpenEditor editor;
  Vantrel& plug = editor.plug;
  static const ScratchFile scratch;
  const std::string& path = scratch.Path();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  iplug::IByteChunk chunk;
  const bool framed = ReadPresetFile(path, chunk);
  Require(framed == IsPresetFileFraming(data, size));

  const std::array<double, fe::kNumParams> before = Values(plug);
  const std::string shownBefore = editor.bar->Identity();
  const uint64_t generation = plug.StateGeneration();
  editor.bar->LoadUserPresetFile(path);
  if (plug.StateGeneration() == generation) {
    const std::array<double, fe::kNumParams> after = Values(plug);
    Require(std::memcmp(before.data(), after.data(), sizeof before) == 0);
    Require(editor.bar->Identity() == shownBefore);
    return 0;
  }
  Require(framed && plug.StateGeneration() == generation + 1);
  Require(editor.bar->Identity() == kStem);
  for (int i = 0; i < fe::kNumParams; ++i) {
    const iplug::IParam& param = *plug.GetParam(i);
    Require(param.Value() >= param.GetMin() && param.Value() <= param.GetMax());
  }
  return 0;
}
