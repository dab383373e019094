// Hands untrusted bytes to the editor as a user preset file, with the editor open: whatever the
// bytes, the file is either refused with nothing changed, or it has a preset file's framing and
// every parameter ends within its range.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/PresetFiles.h"
#include "plugin/Vantrel.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::array<double, fe::kNumParams> Values(const Vantrel& plug) {
  std::array<double, fe::kNumParams> values{};
  for (int i = 0; i < fe::kNumParams; ++i) values[i] = plug.GetParam(i)->Value();
  return values;
}

// One file, rewritten for every input, in a folder of its own.
const std::string& ScratchFile() {
  static const std::string path = [] {
    std::string folder = "/tmp/tl-fuzz-preset-XXXXXX";
    Require(mkdtemp(folder.data()) != nullptr);
    return folder + "/input.tlpreset";
  }();
  return path;
}

Vantrel& PlugWithOpenEditor() {
  static Vantrel plug{iplug::InstanceInfo{}};
  static const bool opened = (plug.OpenWindow(nullptr), true);
  Require(opened && plug.GetUI() != nullptr);
  return plug;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Vantrel& plug = PlugWithOpenEditor();
  const std::string& path = ScratchFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const std::array<double, fe::kNumParams> before = Values(plug);
  const uint64_t generation = plug.mStateGeneration.load();
  iplug::IByteChunk chunk;
  const bool framed = ReadPresetFile(path, chunk);
  Require(framed == IsPresetFileFraming(data, size));
  if (!framed) {
    Require(chunk.Size() == 0);
    return 0;
  }
  Require(chunk.Size() == static_cast<int>(size) && std::memcmp(chunk.GetData(), data, size) == 0);
  if (plug.UnserializeState(chunk, 0) < 0) {
    const std::array<double, fe::kNumParams> after = Values(plug);
    Require(std::memcmp(before.data(), after.data(), sizeof before) == 0);
    Require(plug.mStateGeneration.load() == generation);
    return 0;
  }
  plug.OnRestoreState();
  plug.GetUI()->DrawIfDirty();
  for (int i = 0; i < fe::kNumParams; ++i) {
    const iplug::IParam& param = *plug.GetParam(i);
    Require(param.Value() >= param.GetMin() && param.Value() <= param.GetMax());
  }
  return 0;
}
