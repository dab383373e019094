/*
 * Turns a key combo or a typed character into an IKeyPress made of virtual key, text and modifier
 * flags. keyPressFor tries the named keys first, then requires exactly one grapheme and works from
 * its first code point; typedPress works from a character that has already been split off. Both go
 * through virtualKeyOf and needsShift, so the same character gets the same key and Shift on either
 * path.
 */
#include "qhui/linux/QHUIKeys.h"

#include <locale.h>
#include <wctype.h>

#include <array>
#include <string_view>

#include "qhui/linux/QHUIGraphemes.h"

namespace qhui {
namespace {

using iplug::igraphics::IKeyPress;

struct NamedKey {
  std::string_view name;
  int vk;
};

constexpr std::array<NamedKey, 8> kNamedKeys{{{"escape", iplug::igraphics::kVK_ESCAPE},
                                              {"return", iplug::igraphics::kVK_RETURN},
                                              {"tab", iplug::igraphics::kVK_TAB},
                                              {"backspace", iplug::igraphics::kVK_BACK},
                                              {"up", iplug::igraphics::kVK_UP},
                                              {"down", iplug::igraphics::kVK_DOWN},
                                              {"left", iplug::igraphics::kVK_LEFT},
                                              {"right", iplug::igraphics::kVK_RIGHT}}};

// Typed with Shift on the key of their unshifted partner.
constexpr std::string_view kShiftedSymbols = "~!@#$%^&*()_+{}|:\"<>?";

// Case mapping beyond ASCII without touching the process locale, which stays "C".
locale_t unicodeCase() {
  // Created on first use and kept for the life of the process. If it cannot be created, the null
  // stays, and toLower and toUpper then return non-ASCII code points unchanged.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t toLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  const locale_t locale = unicodeCase();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

char32_t toUpper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  const locale_t locale = unicodeCase();
  return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale)) : c;
}

// UTF-8 by range, one to four bytes. U+00E9 takes the two-byte branch: 0xC0 | 3 gives C3, and 0x80
// | 0x29 gives A9.
std::string encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Only letters, digits and space have a virtual key of their own, as for typed text: punctuation
// shares its codes with the navigation keys.
int virtualKeyOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<int>(c);
  return iplug::igraphics::kVK_NONE;
}

bool needsShift(char32_t c) {
  if (c < 0x80 && kShiftedSymbols.find(static_cast<char>(c)) != std::string_view::npos) return true;
  // A code point that lower-casing changes is upper case: U+00C9 becomes U+00E9, so it needs
  // Shift.
  return toLower(c) != c;
}

}  // namespace

std::optional<IKeyPress> keyPressFor(const KeyCombo& combo) {
  const bool ctrl = combo.cmd || combo.ctrl;
  for (const NamedKey& named : kNamedKeys)
    if (combo.key == named.name) return IKeyPress(named.vk, {}, combo.shift, ctrl, combo.alt);

  std::vector<std::string> characters;
  if (!splitGraphemes(combo.key, characters) || characters.size() != 1) return std::nullopt;
  const char32_t first = firstCodePoint(combo.key);
  const char32_t typed = combo.shift ? toUpper(first) : first;
  // Only the first code point is upper-cased, and the bytes after it are kept: "e" followed by a
  // combining accent becomes "E" with the same accent.
  const std::string text = combo.shift ? encode(typed) + combo.key.substr(encode(first).size()) : combo.key;
  // Tested on the character after case mapping, so a combo written as "A" or "?" carries Shift
  // even when it does not ask for it.
  const bool shift = combo.shift || needsShift(typed);
  // A Ctrl chord reaches the editor as its key alone, as the window delivers it.
  if (ctrl) return IKeyPress(virtualKeyOf(toUpper(first)), {}, shift, true, combo.alt);
  return IKeyPress(virtualKeyOf(typed), text, shift, false, combo.alt);
}

IKeyPress typedPress(const std::string& character) {
  const char32_t first = firstCodePoint(character);
  // A cluster of several code points has no key of its own: "e" with a combining acute is three
  // bytes against one for "e" alone, so it gets kVK_NONE.
  const int vk = encode(first).size() == character.size() ? virtualKeyOf(first) : iplug::igraphics::kVK_NONE;
  return IKeyPress(vk, character, needsShift(first));
}

}  // namespace qhui
