/*
 * Opens a real headless editor, builds a name too wide for the preset bar, and shortens it with
 * FitWithEllipsis using the editor's own text measurement.
 */
#include <gtest/gtest.h>

#include "platform/igraphics/core/FitText.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/core/Utf8.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/PresetBar.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

// With the bar's own font: a long name of multi-byte characters is cut to fit between the
// arrows and stays valid UTF-8.
TEST(FitText, ALongNameFitsTheBarInItsFont) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& g = plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  const float box = PresetBar::kBox.W() - 72.f;
  const iplug::igraphics::IText style(13.f, ink, "Jost-Regular");
  const auto measure = [&](const std::string& text) {
    // A fresh copy of the box for each measurement, so nothing written to it carries over to the
    // next one.
    iplug::igraphics::IRECT bounds = PresetBar::kBox;
    return g.MeasureText(style, text.c_str(), bounds);
  };
  std::string name;
  // Each round adds six bytes for four characters, so a cut at an arbitrary byte could split a
  // two-byte one.
  for (int i = 0; i < 40; ++i) name += "\xC3\xA9t\xC3\xA9 ";
  ASSERT_GT(measure(name), box);
  const std::string shown = iplug::igraphics::FitWithEllipsis(name, box, measure);
  EXPECT_LE(measure(shown), box);
  EXPECT_TRUE(shown.ends_with("..."));
  EXPECT_EQ(iplug::igraphics::DecodeUtf8(shown).find(iplug::igraphics::kReplacementChar), std::u32string::npos);
  // Without its three dots, the result must be an unaltered beginning of the name.
  EXPECT_TRUE(name.starts_with(shown.substr(0, shown.size() - 3)));
}

}  // namespace
