/*
 * Keeps presets as named state chunks and restores them through the plug-in's own
 * UnserializeState.
 */
#include "platform/iplug/IPluginBase.h"

#include <algorithm>

namespace iplug {

IPluginBase::IPluginBase(const Config& config) : IGEditorDelegate(config.nParams), mConfig(config) {
  // Room for every allowed preset is reserved, so adding one never moves the others and pointers
  // handed out stay valid. A negative count would become a huge size_t without the max.
  mPresets.reserve(static_cast<size_t>(std::max(config.nPresets, 0)));
}

bool IPluginBase::MakePresetFromChunk(const char* name, const IByteChunk& chunk) {
  if (NPresets() >= mConfig.nPresets) return false;
  mPresets.push_back({name ? name : "", chunk});
  return true;
}

bool IPluginBase::RestorePreset(int idx) {
  const IByteChunk* chunk = GetPresetChunk(idx);
  // Position 0 counts as failure too, since no bytes were taken.
  if (!chunk || UnserializeState(*chunk, 0) <= 0) return false;
  OnRestoreState();
  return true;
}

const char* IPluginBase::GetPresetName(int idx) const {
  if (idx < 0 || idx >= NPresets()) return nullptr;
  return mPresets[static_cast<size_t>(idx)].name.c_str();
}

const IByteChunk* IPluginBase::GetPresetChunk(int idx) const {
  if (idx < 0 || idx >= NPresets()) return nullptr;
  return &mPresets[static_cast<size_t>(idx)].chunk;
}

}  // namespace iplug
