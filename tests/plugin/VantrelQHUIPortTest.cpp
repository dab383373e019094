// The plug-in's port as the UI-script driver sees it, with and without an editor open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "plugin/VantrelQHUIPort.h"
#include "tests/plugin/EditorFixture.h"
#include "tests/plugin/TestPlug.h"

namespace {

// Looking up the id of parameter i has to give i back, so two names that shrink to the same id
// would fail here: one lookup cannot return both indices.
TEST(VantrelQHUIPort, ParametersAreFoundByTheirNameWithoutBlanksOrPunctuation) {
  plugin_test::TestPlug plug;
  VantrelQHUIPort port(&plug, &plug.mGestureLog);
  ASSERT_EQ(port.paramCount(), 42);
  for (int i = 0; i < port.paramCount(); ++i) {
    const std::string id = port.paramId(i);
    EXPECT_EQ(port.paramIndex(id), i) << id;
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
  }
  EXPECT_GE(port.paramIndex("TWINCUTOFFA"), 0);
  EXPECT_GE(port.paramIndex("PERFWAHPOS"), 0);
  // The lookup compares against the compact form and does not strip blanks from what it is given.
  // An unknown name gives -1 as well.
  EXPECT_EQ(port.paramIndex("PERF WAH POS"), -1);
  EXPECT_EQ(port.paramIndex("PERFZ"), -1);
  EXPECT_EQ(VantrelQHUIPort::Identifier("TWIN CUTOFF A"), "TWINCUTOFFA");
}

TEST(VantrelQHUIPort, NormalisedValuesFollowTheParameters) {
  plugin_test::TestPlug plug;
  VantrelQHUIPort port(&plug, &plug.mGestureLog);
  const int cutoff = port.paramIndex("CUTOFF");
  ASSERT_GE(cutoff, 0);
  // The value is set on the parameter itself and the port is not told, so the port has to read the
  // parameter when asked.
  plug.GetParam(cutoff)->SetNormalized(0.25);
  EXPECT_NEAR(port.paramNormalized(cutoff), 0.25, 1e-9);
  EXPECT_EQ(port.gestures(), &plug.mGestureLog);
}

TEST(VantrelQHUIPort, WithoutAnEditorEveryEditorQuestionSaysSo) {
  plugin_test::TestPlug plug;
  VantrelQHUIPort port(&plug, &plug.mGestureLog);
  qhui::Rect rect;
  std::string detail;
  // A refused resolve still fills in detail, which carries the reason to the caller.
  EXPECT_FALSE(port.resolve(qhui::Selector{}, rect, detail));
  EXPECT_EQ(detail, "(no editor)");
  EXPECT_EQ(port.surface("back", true), "no editor");
  std::string text;
  EXPECT_FALSE(port.textEntry(rect, text));
  EXPECT_FALSE(port.shot("/tmp/never.png"));
  EXPECT_FALSE(port.menuOpen());
  EXPECT_TRUE(port.standalone());
  EXPECT_EQ(port.settleMs(), 50.0);
}

TEST(VantrelQHUIPort, TheOpenTextEntryIsReadWithSurrogatePairsAsOneCharacter) {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& editor =
      plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  VantrelQHUIPort port(&plug, &plug.mGestureLog);
  qhui::Rect rect;
  std::string text;
  // An open editor is not enough: with no text entry showing, the answer is false.
  EXPECT_FALSE(port.textEntry(rect, text));

  // The entry is created on behalf of a control, so control 0 must exist; which control it is does
  // not matter here.
  ASSERT_GT(editor.NControls(), 0);
  editor.AttachTextEntryControl();
  // Seven bytes for three characters: one, two and four bytes. The last needs two 16-bit units,
  // which must come back joined as one four-byte sequence.
  const std::string typed = "a\xC3\xA9\xF0\x9F\x98\x80";  // a, e acute, a face beyond the 16-bit range
  editor.CreateTextEntry(*editor.GetControl(0), iplug::igraphics::IText(), iplug::igraphics::IRECT(10, 20, 110, 40),
                         typed.c_str());
  ASSERT_TRUE(port.textEntry(rect, text));
  EXPECT_EQ(text, typed);
  EXPECT_EQ(rect.left, 10.f);
  EXPECT_EQ(rect.bottom, 40.f);
}

TEST(VantrelQHUIPort, AShotIsThePngOfTheOpenEditor) {
  plugin_test::TestPlug plug;
  plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  VantrelQHUIPort port(&plug, &plug.mGestureLog);
  // The process id in the name keeps test runs going on at the same time from writing to the same
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vantrel-port-shot-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(port.shot(path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

TEST(VantrelQHUIPort, CodePointsBecomeStandardUtf8) {
  struct Case {
    std::uint32_t codePoint;
    const char* utf8;
  };
  // The cases cover the four UTF-8 lengths. For example 0xE9 splits into 3 and 0x29, giving 0xC0 +
  // 3 = 0xC3 and 0x80 + 0x29 = 0xA9.
  const Case cases[] = {{0x41, "A"},
                        {0xE9, "\xC3\xA9"},
                        {0x20AC, "\xE2\x82\xAC"},
                        {0xD800, "\xED\xA0\x80"},  // a lone surrogate is encoded as it is
                        {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const Case& c : cases) {
    std::string text;
    VantrelQHUIPort::AppendUtf8(text, c.codePoint);
    EXPECT_EQ(text, c.utf8) << std::hex << c.codePoint;
  }
}

}  // namespace
