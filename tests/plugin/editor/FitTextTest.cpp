#include "plugin/editor/FitText.h"

#include <gtest/gtest.h>

#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/core/Utf8.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/PresetBar.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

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

// With the bar's own font: a long name of multi-byte characters is cut to fit between the
// arrows and stays valid UTF-8.
TEST(FitText, ALongNameFitsTheBarInItsFont) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  const float box = PresetBar::kBox.W() - 72.f;
  const iplug::igraphics::IText style(13.f, ink, "Jost-Regular");
  const auto measure = [&](const std::string& text) {
    iplug::igraphics::IRECT bounds = PresetBar::kBox;
    return g.MeasureText(style, text.c_str(), bounds);
  };
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xC3\xA9t\xC3\xA9 ";
  ASSERT_GT(measure(name), box);
  const std::string shown = FitWithEllipsis(name, box, measure);
  EXPECT_LE(measure(shown), box);
  EXPECT_TRUE(shown.ends_with("..."));
  EXPECT_EQ(iplug::igraphics::DecodeUtf8(shown).find(iplug::igraphics::kReplacementChar), std::u32string::npos);
  EXPECT_TRUE(name.starts_with(shown.substr(0, shown.size() - 3)));
}

}  // namespace
