#include "platform/iplug/FileNames.h"

namespace iplug {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of text of at most maxBytes that ends at a whole UTF-8 character.
size_t WholeCharactersWithin(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t length = maxBytes;
  while (length > 0 && IsContinuationByte(text[length])) --length;
  return length;
}

}  // namespace

std::string FitFileName(const std::string& path, const std::string& ext) {
  const size_t nameStart = path.rfind('/') + 1;  // 0 when there is no folder
  const std::string name = path.substr(nameStart);
  if (name.size() <= kMaxFileNameBytes) return path;
  const bool keepsExt = !ext.empty() && ext.size() < kMaxFileNameBytes && name.ends_with(ext);
  const std::string stem = keepsExt ? name.substr(0, name.size() - ext.size()) : name;
  const size_t room = kMaxFileNameBytes - (keepsExt ? ext.size() : 0);
  return path.substr(0, nameStart) + stem.substr(0, WholeCharactersWithin(stem, room)) + (keepsExt ? ext : "");
}

}  // namespace iplug
