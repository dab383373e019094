#include "platform/igraphics/cairo/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace iplug::igraphics::system_fonts {
namespace {

const FcChar8* AsFc(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

// fontconfig keeps what it loads for the whole process; it is given back at exit, so that what
// the process really leaks stays visible to leak checkers.
void FreeAtExit() {
  static const bool registered = std::atexit(FcFini) == 0;
  (void)registered;
}

// Whether a matched font can draw codePoint as an outline (bitmap-only fonts cannot be scaled).
bool DrawsAsOutline(FcPattern* font, char32_t codePoint) {
  FcBool outline = FcFalse;
  FcCharSet* charset = nullptr;
  return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline &&
         FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && FcCharSetHasChar(charset, codePoint);
}

}  // namespace

void Register(const std::string& path) {
  FreeAtExit();
  FcConfigAppFontAddFile(nullptr, AsFc(path.c_str()));
}

std::optional<FontFile> FileFor(char32_t codePoint, const std::string& family) {
  FreeAtExit();
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, AsFc(family.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, AsFc("sans-serif"));
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  std::optional<FontFile> found;
  FcResult result = FcResultNoMatch;
  if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
    for (int i = 0; i < sorted->nfont && !found; ++i) {
      FcPattern* font = sorted->fonts[i];
      FcChar8* file = nullptr;
      int index = 0;
      if (!DrawsAsOutline(font, codePoint) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace iplug::igraphics::system_fonts
