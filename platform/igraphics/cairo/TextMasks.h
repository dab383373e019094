#pragma once
// Coverage masks of drawn text, kept so that text drawn again costs one masked fill instead of
// rasterising its outlines again: a whole frame redraws every label, readout and title.
#include <cairo.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace iplug::igraphics {

// The most recently used masks, up to a fixed count; the oldest goes first. Main thread only
// (the canvas that owns it draws there).
class TextMasks {
 public:
  // A8 coverage of one text, and where its top-left pixel lies from the whole pixel that holds
  // the text's origin.
  struct Mask {
    cairo_surface_t* surface = nullptr;
    int left = 0, top = 0;
  };

  TextMasks() = default;
  TextMasks(const TextMasks&) = delete;
  TextMasks& operator=(const TextMasks&) = delete;
  ~TextMasks();

  // The mask kept under key, made the most recently used; null when none is kept.
  const Mask* Find(const std::string& key);
  // Keeps mask (owning its surface) under key, dropping the least recently used beyond the limit.
  const Mask& Add(const std::string& key, Mask mask);

 private:
  static constexpr size_t kMaxMasks = 1024;
  struct Entry {
    std::string key;
    Mask mask;
  };
  std::list<Entry> mEntries;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> mByKey;
};

}  // namespace iplug::igraphics
