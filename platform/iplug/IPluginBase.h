#pragma once

#include <string>
#include <vector>

#include "platform/iplug/Config.h"
#include "platform/iplug/IByteChunk.h"
#include "platform/iplug/IGEditorDelegate.h"

namespace iplug {

// The plug-in's description and its preset list.
class IPluginBase : public igraphics::IGEditorDelegate {
 public:
  explicit IPluginBase(const Config& config);

  const Config& GetConfig() const { return mConfig; }
  const char* GetPluginName() const { return mConfig.pluginName.c_str(); }
  const char* GetMfrName() const { return mConfig.mfrName.c_str(); }
  int GetPluginVersion() const { return mConfig.vendorVersion; }

  // Stores a copy of the chunk under the name; false when every configured preset slot is taken.
  bool MakePresetFromChunk(const char* name, const IByteChunk& chunk);
  // Applies preset idx through UnserializeState at position 0, then OnRestoreState. True only
  // when the chunk was applied; an index with no preset changes nothing.
  bool RestorePreset(int idx);

  int NPresets() const { return static_cast<int>(mPresets.size()); }
  // Null for an index with no preset.
  const char* GetPresetName(int idx) const;
  const IByteChunk* GetPresetChunk(int idx) const;

 private:
  struct Preset {
    std::string name;
    IByteChunk chunk;
  };

  Config mConfig;
  std::vector<Preset> mPresets;
};

}  // namespace iplug
