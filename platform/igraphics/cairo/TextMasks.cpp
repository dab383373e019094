/*
 * Pairs a list in order of use with a map from key to list node, so finding, promoting and
 * evicting a mask need no scan.
 */
#include "platform/igraphics/cairo/TextMasks.h"

namespace iplug::igraphics {

TextMasks::~TextMasks() {
  for (Entry& entry : mEntries) cairo_surface_destroy(entry.mask.surface);
}

const TextMasks::Mask* TextMasks::Find(const std::string& key) {
  const auto found = mByKey.find(key);
  if (found == mByKey.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator held in mByKey stays valid.
  mEntries.splice(mEntries.begin(), mEntries, found->second);
  return &mEntries.front().mask;
}

const TextMasks::Mask& TextMasks::Add(const std::string& key, Mask mask) {
  if (mEntries.size() >= kMaxMasks) {
    cairo_surface_destroy(mEntries.back().mask.surface);
    mByKey.erase(mEntries.back().key);
    mEntries.pop_back();
  }
  mEntries.push_front({key, mask});
  mByKey[key] = mEntries.begin();
  return mEntries.front().mask;
}

}  // namespace iplug::igraphics
