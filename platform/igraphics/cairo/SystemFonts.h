#pragma once

#include <optional>
#include <string>

namespace iplug::igraphics {

// The installed fonts as fontconfig knows them, for the characters our own fonts lack. Our font
// files are registered with it first, so a family of ours is always found as ours.
namespace system_fonts {

struct FontFile {
  std::string path;
  int index = 0;  // the face inside a collection
};

// Makes a font file of ours known to fontconfig under its own family name.
void Register(const std::string& path);
// The best outline font that draws codePoint, preferring family, then the system's sans-serif
// fonts; none when no installed font has it.
std::optional<FontFile> FileFor(char32_t codePoint, const std::string& family);

}  // namespace system_fonts
}  // namespace iplug::igraphics
