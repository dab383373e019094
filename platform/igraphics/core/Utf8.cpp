/*
 * Converts between UTF-8 bytes and code points without rejecting the input: what is not valid
 * becomes kReplacementChar. Decoding takes one sequence at a time from DecodeOne, whose zero
 * length marks a malformed spot. Encoding applies the same limits to each value and picks one to
 * four bytes by its size.
 */
#include "platform/igraphics/core/Utf8.h"

namespace iplug::igraphics {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of a well-formed sequence at text[i], with its length; length 0 when malformed.
char32_t DecodeOne(std::string_view text, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  length = 0;
  int extra = 0;
  char32_t cp = 0;
  // Smallest value that needs this many bytes. It exposes overlong forms: C0 AF decodes to 0x2F,
  // below 0x80, and is refused.
  char32_t minimum = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else
    return 0;
  // The last byte needed is at i + extra, so a sequence cut off by the end is refused before its
  // missing bytes are read.
  if (i + extra >= text.size()) return 0;
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(c)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t length = 0;
    const char32_t cp = DecodeOne(text, i, length);
    if (length == 0) {
      out.push_back(kReplacementChar);
      // Skips one byte only, so good text right after a broken sequence survives: E2 82 41 gives
      // two replacements and then A.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  for (char32_t cp : codePoints) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80)
      out.push_back(static_cast<char>(cp));
    else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace iplug::igraphics
