#pragma once

#include <string>
#include <string_view>

namespace iplug::igraphics {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8; every byte that does not start a well-formed sequence (overlong forms,
// surrogates and values above U+10FFFF included) becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view codePoints);

}  // namespace iplug::igraphics
