/*
 * Checks that an over-long file name is shortened to the byte limit while its folder, its
 * extension and its multi-byte characters stay whole.
 */
#include "platform/iplug/FileNames.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Built by appending: g++ 12 warns falsely about the overlap of a literal plus a string.
std::string Join(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) joined += part;
  return joined;
}

// The budget is in bytes, not characters. With ".tlpreset" kept, "a" plus 81 three-byte characters
// takes 244 of the 246 bytes; an 82nd would make 247, so it goes entirely. Two-byte characters fit
// exactly, 123 of them making 246. A path that lacks the extension gets the full 255 bytes for its
// name.
TEST(FitFileName, CutsTheNameBeforeItsExtensionAtAWholeCharacter) {
  const std::string ext = ".tlpreset";     // 9 bytes: 246 left for the name before it
  const std::string sun = "\xE6\x97\xA5";  // three bytes
  const std::string acute = "\xC3\xA9";    // two bytes
  const struct {
    const char* what;
    std::string path, fitted;
  } cases[] = {
      {"a name of 255 bytes stays", Join({"/p/", Repeat("a", 246), ext}), Join({"/p/", Repeat("a", 246), ext})},
      {"one byte over loses one", Join({"/p/", Repeat("a", 247), ext}), Join({"/p/", Repeat("a", 246), ext})},
      {"a three-byte character is dropped whole", Join({"/p/a", Repeat(sun, 90), ext}),
       Join({"/p/a", Repeat(sun, 81), ext})},
      {"two-byte characters", Join({"/p/", Repeat(acute, 200), ext}), Join({"/p/", Repeat(acute, 123), ext})},
      {"without the extension the whole name is cut", Join({"/p/", Repeat("b", 300)}), Join({"/p/", Repeat("b", 255)})},
      {"no folder", Join({Repeat("c", 260), ext}), Join({Repeat("c", 246), ext})},
      {"a long folder is not the name's business", Join({"/", Repeat("d", 400), "/x", ext}),
       Join({"/", Repeat("d", 400), "/x", ext})},
  };
  for (const auto& c : cases) {
    const std::string fitted = iplug::FitFileName(c.path, ext);
    EXPECT_EQ(fitted, c.fitted) << c.what;
    // Without a slash rfind returns npos, and adding 1 wraps it to 0, so the whole string is
    // measured as the name.
    EXPECT_LE(fitted.size() - (fitted.rfind('/') + 1), iplug::kMaxFileNameBytes) << c.what;
  }
}

}  // namespace
