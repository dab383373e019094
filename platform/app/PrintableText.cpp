/*
 * Copies bytes into text front to back, one character at a time. PrintableSequence gives the byte
 * length of the character at a position; Printable copies those bytes whole, or on 0 escapes a
 * single byte and tries again at the next. The two public functions differ only in quoting.
 */
#include "platform/app/PrintableText.h"

#include <cstdint>
#include <cstdio>

namespace iplug {
namespace {

// Length of the UTF-8 sequence at `at` when it is a well-formed printable character (no C1
// control, no overlong form, no surrogate), else 0.
std::size_t PrintableSequence(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(at);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length < 2 || at + length > bytes.size() || lead >= 0xF5) return 0;
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // C2 9B decodes to 0x9B, below 0xA0, so its two bytes come out as \xC2\x9B.
  constexpr std::uint32_t kSmallest[] = {0, 0, 0xA0, 0x800, 0x10000};  // below: overlong or C1
  if (code < kSmallest[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return 0;
  return length;
}

std::string Printable(std::string_view bytes, std::size_t maxChars, bool escapeQuotes) {
  std::string text;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < bytes.size(); ++chars) {
    // Tested only while bytes remain: text of exactly maxChars characters gets no dots. An escape
    // counts as one character.
    if (chars == maxChars) return text + "...";
    if (escapeQuotes && (bytes[at] == '"' || bytes[at] == '\\')) {
      text += '\\';
      text += bytes[at++];
    } else if (const std::size_t length = PrintableSequence(bytes, at)) {
      text.append(bytes.substr(at, length));
      at += length;
    } else {
      char escaped[5];
      // Without the cast to uint8_t, a negative char would widen to eight hex digits.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at])));
      text += escaped;
      ++at;
    }
  }
  return text;
}

}  // namespace

std::string PrintableText(std::string_view bytes, std::size_t maxChars) { return Printable(bytes, maxChars, false); }

std::string QuotedPrintableText(std::string_view bytes, std::size_t maxChars) {
  return '"' + Printable(bytes, maxChars, true) + '"';
}

}  // namespace iplug
