#pragma once

#include "platform/igraphics/cairo/FontFace.h"
#include "platform/igraphics/cairo/ImageData.h"
#include "platform/igraphics/core/IBitmap.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace iplug::igraphics {

// The bitmaps and fonts of one graphics context, kept for its whole life (relayouts included).
// A file that could not be loaded is remembered as missing, so asking again costs no file access.
// An image is taken in the form the build kept it in (KeptImage) where there is one, so loading
// it costs a file mapping, not a decode. Main thread only.
class ResourceCache {
 public:
  // An empty bitmap (width 0) when the image cannot be found or read.
  IBitmap LoadBitmap(const std::string& name, int frames = 1, bool framesAreHorizontal = false);
  // The image under name decoded from bytes in memory, the first time; later loads of name reuse it.
  IBitmap LoadBitmap(const std::string& name, const void* bytes, size_t size, int frames = 1,
                     bool framesAreHorizontal = false);
  // Tests: the image later loads under name come from data, or find nothing when data is null.
  void Inject(const std::string& name, std::shared_ptr<ImageData> data) { mImages[name] = std::move(data); }
  // Registers fileName under id; false when the file cannot be found or is not a font.
  bool LoadFont(const std::string& id, const std::string& fileName);
  // The face registered under id; an unknown id gets the default face (reported once per id).
  // Null only when not even the default face can be loaded.
  FontFace* GetFont(const std::string& id);
  // The face for unknown ids; null when none can be loaded.
  FontFace* GetDefaultFace();
  // A face that draws codePoint, for a character the face of its text lacks: the default face,
  // else the installed font that fontconfig finds for it; null when no font has it.
  FontFace* GetFallbackFace(char32_t codePoint, const FontFace& lacking);

 private:
  // The image file name, from its kept form where the build left one; sets missing when neither
  // is found.
  static std::shared_ptr<ImageData> ReadImage(const std::string& name, bool& missing);
  std::shared_ptr<FontFace> LoadFontFile(const std::string& fileName);
  FontFace* LoadSystemFont(const std::string& path, int index);

  std::map<std::string, std::shared_ptr<ImageData>> mImages;    // null: known to be missing
  std::map<std::string, std::shared_ptr<FontFace>> mFontFiles;  // null: known to be missing
  std::map<std::string, FontFace*> mFontIds;
  std::set<std::string> mReportedIds;
  bool mDefaultTried = false;
  std::shared_ptr<FontFace> mDefault;
  std::map<std::string, std::shared_ptr<FontFace>> mSystemFonts;  // by path and index
  std::map<char32_t, FontFace*> mFallbacks;                       // null: no font has it
};

}  // namespace iplug::igraphics
