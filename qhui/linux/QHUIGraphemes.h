#pragma once
// Splits typed text into what a user sees as one character each, so a script's `type` step
// sends one key press per character however many code points make it up.

#include <string>
#include <vector>

namespace qhui {

// One UTF-8 string per grapheme cluster: a code point with the combining marks, variation
// selectors, skin-tone modifiers, tag characters and zero-width-joined parts that follow it, and
// regional indicators in pairs. False, with nothing split, when the text is not valid UTF-8.
bool splitGraphemes(const std::string& text, std::vector<std::string>& clusters);

// The first code point of valid UTF-8 text, 0 for empty text.
char32_t firstCodePoint(const std::string& text);

}  // namespace qhui
