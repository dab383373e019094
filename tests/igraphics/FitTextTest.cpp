#include "platform/igraphics/core/FitText.h"

#include <gtest/gtest.h>

#include "platform/igraphics/core/Utf8.h"

namespace {

using iplug::igraphics::FitWithEllipsis;

// Every character is 10 points wide, whatever its length in bytes.
float TenPerCharacter(const std::string& text) {
  return 10.f * static_cast<float>(iplug::igraphics::DecodeUtf8(text).size());
}

TEST(FitText, DropsWholeCharactersFromTheEndAndAddsAnEllipsis) {
  const struct {
    const char* text;
    float width;
    const char* shown;
  } cases[] = {
      {"Velvet Ladder", 130.f, "Velvet Ladder"},  // fits as it is
      {"Velvet Ladder", 90.f, "Velvet..."},       // 6 characters and "..."
      {"Caf\xC3\xA9 au lait", 60.f, "Caf..."},    // never half of the two-byte character
      {"Caf\xC3\xA9 au lait", 70.f, "Caf\xC3\xA9..."},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 25.f, "\xE6\x97\xA5"},  // down to one character: no "..."
      {"\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB8", 5.f, "\xF0\x9F\x8E\xB9"},
      {"AB", 5.f, "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(FitWithEllipsis(c.text, c.width, TenPerCharacter), c.shown) << c.text;
}

}  // namespace
