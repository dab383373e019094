/*
 * Splits UTF-8 text in two passes: bytes are first decoded into code points that remember their
 * byte offsets, then neighbouring points are grouped and each group is cut from the original
 * string by those offsets. Decoding covers the whole text before grouping starts, so one bad byte
 * refuses everything. No state is kept between calls.
 */
#include "qhui/linux/QHUIGraphemes.h"

namespace qhui {
namespace {

struct CodePoint {
  char32_t value = 0;
  std::size_t start = 0;
  std::size_t length = 0;
};

bool inRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Strict: overlong forms, surrogates, values past U+10FFFF and cut sequences are refused.
bool decode(const std::string& text, std::vector<CodePoint>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t value = lead;
    if (lead >= 0x80) {
      if (inRange(lead, 0xC2, 0xDF))
        length = 2, value = lead & 0x1F;
      else if (inRange(lead, 0xE0, 0xEF))
        length = 3, value = lead & 0x0F;
      else if (inRange(lead, 0xF0, 0xF4))
        length = 4, value = lead & 0x07;
      else
        return false;
      // Must come before the loop, which indexes text without a bound of its own.
      if (i + length > text.size()) return false;
      for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        value = (value << 6) | (c & 0x3F);
      }
      // Indexed by sequence length: E0 80 80 decodes to 0, below the 0x800 required of three
      // bytes, and is refused.
      static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (value < kSmallest[length] || value > 0x10FFFF || inRange(value, 0xD800, 0xDFFF)) return false;
    }
    out.push_back({value, i, length});
    i += length;
  }
  return true;
}

bool isRegionalIndicator(char32_t c) { return inRange(c, 0x1F1E6, 0x1F1FF); }
constexpr char32_t kZeroWidthJoiner = 0x200D;

// Code points that never start a character of their own but extend the one before.
bool extendsPrevious(char32_t c) {
  return inRange(c, 0x0300, 0x036F) || inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) ||
         inRange(c, 0x20D0, 0x20FF) || inRange(c, 0xFE20, 0xFE2F) || inRange(c, 0xFE00, 0xFE0F) ||
         inRange(c, 0xE0100, 0xE01EF) || inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xE0020, 0xE007F) ||
         c == kZeroWidthJoiner;
}

}  // namespace

bool splitGraphemes(const std::string& text, std::vector<std::string>& clusters) {
  std::vector<CodePoint> points;
  if (!decode(text, points)) return false;
  std::vector<std::string> split;
  for (std::size_t i = 0; i < points.size();) {
    std::size_t end = i + 1;
    // Takes two at most, so four indicators in a row give two clusters.
    if (isRegionalIndicator(points[i].value) && end < points.size() && isRegionalIndicator(points[end].value)) ++end;
    while (end < points.size()) {
      // A joiner also pulls in the point after it: 1F469 200D 1F4BB moves end from 1 to 3, one
      // cluster.
      if (points[end - 1].value == kZeroWidthJoiner || extendsPrevious(points[end].value))
        ++end;
      else
        break;
    }
    const std::size_t start = points[i].start;
    const std::size_t stop = points[end - 1].start + points[end - 1].length;
    split.push_back(text.substr(start, stop - start));
    i = end;
  }
  // Replaces the caller's old contents; empty text leaves an empty list and still succeeds.
  clusters = std::move(split);
  return true;
}

char32_t firstCodePoint(const std::string& text) {
  std::vector<CodePoint> points;
  // A bad byte anywhere, even after a valid first character, also gives 0.
  if (!decode(text, points) || points.empty()) return 0;
  return points.front().value;
}

}  // namespace qhui
