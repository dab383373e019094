#include "qhui/QHUIText.h"

#include <charconv>
#include <cstdio>

namespace qhui {
namespace {

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Bytes from text[i] (a lead byte at or above 0x80) that form the longest start of a
// well-formed UTF-8 sequence; whole tells whether they are a complete one. An ill-formed start
// is replaced by one replacement character, and scanning resumes at the byte that broke it.
std::size_t scanSequence(const std::string& text, std::size_t i, bool& whole) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (inRange(lead, 0xC2, 0xDF))
    length = 2;
  else if (lead == 0xE0)
    length = 3, low = 0xA0;
  else if (lead == 0xED)
    length = 3, high = 0x9F;
  else if (inRange(lead, 0xE1, 0xEF))
    length = 3;
  else if (lead == 0xF0)
    length = 4, low = 0x90;
  else if (lead == 0xF4)
    length = 4, high = 0x8F;
  else if (inRange(lead, 0xF1, 0xF3))
    length = 4;
  std::size_t matched = 1;
  while (matched < length && i + matched < text.size()) {
    const auto c = static_cast<unsigned char>(text[i + matched]);
    if (!(matched == 1 ? inRange(c, low, high) : inRange(c, 0x80, 0xBF))) break;
    ++matched;
  }
  whole = length > 0 && matched == length;
  return matched;
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      bool whole = false;
      const std::size_t length = scanSequence(text, i, whole);
      if (whole)
        out.append(text, i, length);
      else
        out += "\\ufffd";
      i += length;
      continue;
    }
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else
      out += static_cast<char>(c);
    ++i;
  }
  return out + "\"";
}

int codePoints(const std::string& text) {
  int count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

std::string fixed(double value, int decimals) {
  char buffer[400];  // room for the largest double in fixed notation
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace qhui
