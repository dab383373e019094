/*
 * Finds images and fonts by name and hands out shared images and borrowed faces. LoadBitmap,
 * LoadFontFile and LoadSystemFont search a map, load on a miss and store the result even when it
 * is null, so a bad file is not read again. GetFont turns to GetDefaultFace for an unknown id, and
 * GetFallbackFace seeks a face for a code point that another face lacks. The raw FontFace pointers
 * given out point at faces held by the maps and mDefault.
 */
#include "platform/igraphics/cairo/ResourceCache.h"

#include "platform/igraphics/cairo/KeptImage.h"
#include "platform/igraphics/cairo/ResourcePaths.h"
#include "platform/igraphics/cairo/SystemFonts.h"

#include <atomic>
#include <cstdio>

namespace iplug::igraphics {
namespace {

// The face for text whose font id was never loaded: our own UI face, else the system's.
constexpr const char* kDefaultFontFile = "Jost-Regular.ttf";
constexpr const char* kSystemFallbackFamily = "sans-serif";

// A program copied without its resources misses every image and font: one line says so, naming
// the first file missed and the folders searched; later misses add nothing.
void ReportMissingResource(const char* kind, const std::string& name) {
  // The exchange sets the flag and returns its old value in one step, so one caller gets past even
  // when two threads arrive together.
  static std::atomic<bool> reported{false};
  if (reported.exchange(true)) return;
  std::string folders;
  for (const std::string& root : ResourceRoots()) folders += (folders.empty() ? "" : ", ") + root;
  std::fprintf(stderr, "igraphics: resources missing (first %s \"%s\"), looked in %s\n", kind, name.c_str(),
               folders.c_str());
}

}  // namespace

std::shared_ptr<ImageData> ResourceCache::ReadImage(const std::string& name, bool& missing) {
  if (const std::string kept = FindResource(name + kKeptImageSuffix); !kept.empty()) {
    if (auto image = LoadKeptImage(kept)) return image;
    std::fprintf(stderr, "igraphics: kept image \"%s\" is damaged; decoding \"%s\"\n", kept.c_str(), name.c_str());
  }
  const std::string path = FindResource(name);
  // True only when no file was found; a file found but not decodable leaves it false, and
  // LoadBitmap words its message accordingly.
  missing = path.empty();
  return missing ? nullptr : ImageData::Load(path);
}

IBitmap ResourceCache::LoadBitmap(const std::string& name, int frames, bool framesAreHorizontal) {
  auto found = mImages.find(name);
  if (found == mImages.end()) {
    bool missing = false;
    found = mImages.emplace(name, ReadImage(name, missing)).first;
    if (missing)
      ReportMissingResource("image", name);
    else if (!found->second)
      std::fprintf(stderr, "igraphics: image \"%s\" cannot be read\n", name.c_str());
  }
  if (!found->second) return {};
  return IBitmap(found->second, name, frames, framesAreHorizontal);
}

IBitmap ResourceCache::LoadBitmap(const std::string& name, const void* bytes, size_t size, int frames,
                                  bool framesAreHorizontal) {
  // Shares mImages with the overload above, so a name already there wins and bytes is not looked
  // at.
  auto found = mImages.find(name);
  if (found == mImages.end()) {
    found = mImages.emplace(name, ImageData::Decode(bytes, size)).first;
    if (!found->second) std::fprintf(stderr, "igraphics: image \"%s\" is not a readable image\n", name.c_str());
  }
  if (!found->second) return {};
  return IBitmap(found->second, name, frames, framesAreHorizontal);
}

bool ResourceCache::LoadFont(const std::string& id, const std::string& fileName) {
  std::shared_ptr<FontFace> face = LoadFontFile(fileName);
  if (!face) return false;
  // The raw pointer stays valid because mFontFiles keeps the face. Loading an id again points it
  // at the new face; a failed load leaves the old one.
  mFontIds[id] = face.get();
  return true;
}

FontFace* ResourceCache::GetFont(const std::string& id) {
  if (auto found = mFontIds.find(id); found != mFontIds.end()) return found->second;
  if (mReportedIds.insert(id).second)
    std::fprintf(stderr, "igraphics: font \"%s\" was not loaded; drawing with the default face\n", id.c_str());
  return GetDefaultFace();
}

std::shared_ptr<FontFace> ResourceCache::LoadFontFile(const std::string& fileName) {
  auto found = mFontFiles.find(fileName);
  if (found == mFontFiles.end()) {
    const std::string path = FindResource(fileName);
    found = mFontFiles.emplace(fileName, path.empty() ? nullptr : FontFace::Load(path)).first;
    if (found->second)
      system_fonts::Register(path);
    else if (path.empty())
      ReportMissingResource("font file", fileName);
    else
      std::fprintf(stderr, "igraphics: font file \"%s\" cannot be read\n", fileName.c_str());
  }
  return found->second;
}

FontFace* ResourceCache::GetDefaultFace() {
  if (!mDefaultTried) {
    // Set before trying, so a failure is remembered too and the search runs once.
    mDefaultTried = true;
    mDefault = LoadFontFile(kDefaultFontFile);
    if (!mDefault) {
      if (auto file = system_fonts::FileFor(U'A', kSystemFallbackFamily))
        mDefault = FontFace::Load(file->path, file->index);
    }
  }
  return mDefault.get();
}

FontFace* ResourceCache::GetFallbackFace(char32_t codePoint, const FontFace& lacking) {
  // The map is keyed by code point alone, so lacking counts only the first time; a null answer is
  // kept as well.
  auto found = mFallbacks.find(codePoint);
  if (found != mFallbacks.end()) return found->second;
  FontFace* face = GetDefaultFace();
  if (!face || face == &lacking || !face->Draws(codePoint)) {
    face = nullptr;
    if (auto file = system_fonts::FileFor(codePoint, lacking.Family())) {
      face = LoadSystemFont(file->path, file->index);
      // The face the system names is tested as well, so a face returned from here can draw the
      // code point.
      if (face && !face->Draws(codePoint)) face = nullptr;
    }
  }
  return mFallbacks.emplace(codePoint, face).first->second;
}

FontFace* ResourceCache::LoadSystemFont(const std::string& path, int index) {
  // The index is part of the key since one file can hold several faces: index 0 and index 1 of the
  // same path are separate entries.
  const std::string key = path + '#' + std::to_string(index);
  auto found = mSystemFonts.find(key);
  if (found == mSystemFonts.end()) found = mSystemFonts.emplace(key, FontFace::Load(path, index)).first;
  return found->second.get();
}

}  // namespace iplug::igraphics
