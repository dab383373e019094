/*
 * Shortens a text one UTF-8 character at a time, measuring each candidate with the ellipsis
 * included, until one fits.
 */
#include "platform/igraphics/core/FitText.h"

namespace iplug::igraphics {
namespace {

constexpr const char* kEllipsis = "...";

// UTF-8 continuation bytes have the form 10xxxxxx; stepping back over them finds the character's
// lead byte.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of text without its last character.
size_t WithoutLastCharacter(const std::string& text, size_t length) {
  while (length > 0 && IsContinuationByte(text[length - 1])) --length;
  return length > 0 ? length - 1 : 0;
}

}  // namespace

std::string FitWithEllipsis(const std::string& text, float maxWidth,
                            const std::function<float(const std::string&)>& measure) {
  if (measure(text) <= maxWidth) return text;
  size_t length = text.size();
  while (true) {
    const size_t shorter = WithoutLastCharacter(text, length);
    // Only one character is left, so it is returned even if it is wider than maxWidth.
    if (shorter == 0) return text.substr(0, length);
    length = shorter;
    std::string candidate = text.substr(0, length) + kEllipsis;
    if (measure(candidate) <= maxWidth) return candidate;
  }
}

}  // namespace iplug::igraphics
