// The plug-in's port as the UI-script driver sees it, with and without an editor open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "FilterEngine/Params.h"
#include "platform/igraphics/controls/ITextControl.h"
#include "plugin/perform/PerfChip.h"

#include "plugin/uiscript/VantrelQHUIPort.h"
#include "qhui/linux/WindowCapture.h"
#include "tests/plugin/TestPlug.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

// The round trip over each index also proves the identifiers distinct: if two parameters shortened
// to the same one, the lookup would return the wrong index for one of them.
TEST(VantrelQHUIPort, ParametersAreFoundByTheirNameWithoutBlanksOrPunctuation) {
  plugin_test::TestPlug plug;
  VantrelQHUIPort port(&plug, &plug.GestureLog(), qhui::captureEditor);
  ASSERT_EQ(port.paramCount(), 42);
  for (int i = 0; i < port.paramCount(); ++i) {
    const std::string id = port.paramId(i);
    EXPECT_EQ(port.paramIndex(id), i) << id;
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
  }
  EXPECT_GE(port.paramIndex("TWINCUTOFFA"), 0);
  EXPECT_GE(port.paramIndex("PERFWAHPOS"), 0);
  // Only the stored name is stripped, not the name asked for, so a script must leave the blanks
  // out itself.
  EXPECT_EQ(port.paramIndex("PERF WAH POS"), -1);
  EXPECT_EQ(port.paramIndex("PERFZ"), -1);
  EXPECT_EQ(VantrelQHUIPort::Identifier("TWIN CUTOFF A"), "TWINCUTOFFA");
}

TEST(VantrelQHUIPort, NormalisedValuesFollowTheParameters) {
  plugin_test::TestPlug plug;
  VantrelQHUIPort port(&plug, &plug.GestureLog(), qhui::captureEditor);
  const int cutoff = port.paramIndex("CUTOFF");
  ASSERT_GE(cutoff, 0);
  // Set after the port was built, so the port has to read the live parameter and not a value taken
  // at construction.
  plug.GetParam(cutoff)->SetNormalized(0.25);
  EXPECT_NEAR(port.paramNormalized(cutoff), 0.25, 1e-9);
  EXPECT_EQ(port.gestures(), &plug.GestureLog());
}

// Questions about the editor fail with a reason or a plain false, and none of them may touch the
// missing editor. The standalone flag and the settle time do not depend on one and still answer.
TEST(VantrelQHUIPort, WithoutAnEditorEveryEditorQuestionSaysSo) {
  plugin_test::TestPlug plug;
  VantrelQHUIPort port(&plug, &plug.GestureLog(), qhui::captureEditor);
  qhui::Rect rect;
  std::string detail;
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
  VantrelQHUIPort port(&plug, &plug.GestureLog(), qhui::captureEditor);
  qhui::Rect rect;
  std::string text;
  // An open editor is not enough: with no entry being edited the answer is false.
  EXPECT_FALSE(port.textEntry(rect, text));

  ASSERT_GT(editor.NControls(), 0);
  // Attached before CreateTextEntry so that the entry is a control inside the editor, whose text
  // and bounds can be read back.
  editor.AttachTextEntryControl();
  const std::string typed = "a\xC3\xA9\xF0\x9F\x98\x80";  // a, e acute, a face beyond the 16-bit range
  editor.CreateTextEntry(*editor.GetControl(0), iplug::igraphics::IText(), iplug::igraphics::IRECT(10, 20, 110, 40),
                         typed.c_str());
  ASSERT_TRUE(port.textEntry(rect, text));
  // The last character needs two 16-bit units, which must be joined before encoding. The result is
  // 1 + 2 + 4 = 7 bytes; encoding each unit alone would give 9.
  EXPECT_EQ(text, typed);
  // IRECT takes left, top, right, bottom, so the bounds given above read back as 10 and 40.
  EXPECT_EQ(rect.left, 10.f);
  EXPECT_EQ(rect.bottom, 40.f);
}

TEST(VantrelQHUIPort, AShotIsThePngOfTheOpenEditor) {
  plugin_test::TestPlug plug;
  plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  VantrelQHUIPort port(&plug, &plug.GestureLog(), qhui::captureEditor);
  // The process id keeps test processes running at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vantrel-port-shot-" + std::to_string(getpid()) + ".png");
  // Asserted rather than expected, because file_size throws when the file does not exist.
  ASSERT_TRUE(port.shot(path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

// The index counts from 1, so the default asks for the first match.
qhui::Selector Select(qhui::Selector::Kind kind, const std::string& name, int index = 1) {
  qhui::Selector selector;
  selector.kind = kind;
  selector.name = name;
  selector.index = index;
  return selector;
}

// A control in front of everything at bounds: presses there reach it and nothing beneath.
iplug::igraphics::IControl& Cover(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds) {
  // Handed over to the editor by AttachControl, which owns its controls from then on; do not
  // delete it.
  auto* cover = new iplug::igraphics::ITextControl(bounds);
  // Text controls ignore the mouse by default, and one that does would let presses through to the
  // control beneath.
  cover->SetIgnoreMouse(false);
  return *g.AttachControl(cover);
}

// The order of the members matters: editor is opened on plug, and port is built from plug, so plug
// must come first. rect and detail hold the answer of the latest Resolve, and the next call may
// overwrite them.
struct ResolvePort : ::testing::Test {
  plugin_test::TestPlug plug;
  iplug::igraphics::IGraphics& editor =
      plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  VantrelQHUIPort port{&plug, &plug.GestureLog(), qhui::captureEditor};
  qhui::Rect rect;
  std::string detail;

  bool Resolve(qhui::Selector::Kind kind, const std::string& name, int index = 1) {
    return port.resolve(Select(kind, name, index), rect, detail);
  }
};

TEST_F(ResolvePort, KnobsIdsAndParametersReachTheirVisibleTargets) {
  using Kind = qhui::Selector::Kind;
  ASSERT_TRUE(Resolve(Kind::Knob, "cutoff"));
  // Copied because the next Resolve writes to the same rect.
  const qhui::Rect cutoff = rect;
  ASSERT_TRUE(Resolve(Kind::Param, "CUTOFF"));
  // The knob's text and its parameter's name lead to the same place.
  EXPECT_EQ(rect.left, cutoff.left);
  EXPECT_EQ(rect.top, cutoff.top);
  EXPECT_TRUE(Resolve(Kind::Id, "tl-flavor"));
  EXPECT_FALSE(Resolve(Kind::Id, "tl-output")) << "on the back panel";
  EXPECT_TRUE(Resolve(Kind::Id, "tl-preset-next"));
  EXPECT_TRUE(Resolve(Kind::Param, "PERFKILL"));

  // The XY pad stands for no parameter, and no parameter is called PERFZ.
  EXPECT_TRUE(Resolve(Kind::Id, "tl-xy"));
  EXPECT_FALSE(Resolve(Kind::Param, "PERFXY"));
  EXPECT_FALSE(Resolve(Kind::Param, "PERFZ"));
  // Hidden: the back panel's slider, and a second cutoff knob that is not there.
  EXPECT_FALSE(Resolve(Kind::Id, "tl-trigger-sense"));
  EXPECT_FALSE(Resolve(Kind::Knob, "cutoff", 2));
  // Button names match nothing; they fail like any miss.
  EXPECT_FALSE(Resolve(Kind::Button, "WAVE"));
  // A miss fills detail with the names that could have been used, so a script's author can see
  // what is on show.
  EXPECT_NE(detail.find("cutoff"), std::string::npos);
  EXPECT_NE(detail.find("tl-preset-name"), std::string::npos) << "an entry without text is listed by its id";
}

TEST_F(ResolvePort, ACoveredKnobNeitherResolvesNorIsListed) {
  using Kind = qhui::Selector::Kind;
  ASSERT_TRUE(Resolve(Kind::Knob, "cutoff"));
  // Uses the bounds the first Resolve left in rect, so the cover lies exactly over the knob.
  Cover(editor, iplug::igraphics::IRECT(rect.left, rect.top, rect.right, rect.bottom));
  EXPECT_FALSE(Resolve(Kind::Knob, "cutoff"));
  EXPECT_FALSE(Resolve(Kind::Param, "CUTOFF"));
  EXPECT_EQ(detail.find("cutoff"), std::string::npos) << detail;
  // Another knob is still listed, so the missing name above is not just the result of an empty
  // list.
  EXPECT_NE(detail.find("peak"), std::string::npos) << detail;
}

TEST_F(ResolvePort, EqualTextsCountInRowsOfFourPointsThenFromTheLeft) {
  using Kind = qhui::Selector::Kind;
  // Attached right to left, on tops 1 point apart: the same row, so the left one is #1. A third
  // one a row lower comes last although it is leftmost, and it reaches past the editor's edge.
  editor.AttachControl(new PerfChip(iplug::igraphics::IRECT(300, 401, 340, 421), "TWINS", {}));
  editor.AttachControl(new PerfChip(iplug::igraphics::IRECT(200, 400, 240, 420), "TWINS", {}));
  editor.AttachControl(new PerfChip(iplug::igraphics::IRECT(-20, 640, 60, 670), "TWINS", {}));
  // The bounds returned are cut to the editor: the third chip spans -20 to 60 and 640 to 670, and
  // comes back as 0 to 60 with its bottom at 652.
  ASSERT_TRUE(Resolve(Kind::Knob, "TWINS", 1));
  EXPECT_EQ(rect.left, 200.f);
  ASSERT_TRUE(Resolve(Kind::Knob, "TWINS", 2));
  EXPECT_EQ(rect.left, 300.f);
  ASSERT_TRUE(Resolve(Kind::Knob, "TWINS", 3));
  EXPECT_EQ(rect.left, 0.f);
  EXPECT_EQ(rect.right, 60.f);
  EXPECT_EQ(rect.bottom, 652.f);
  // Asking past the last match is a miss; the count does not wrap round.
  EXPECT_FALSE(Resolve(Kind::Knob, "TWINS", 4));
}

TEST_F(ResolvePort, TheMissListStopsAfterTheEntryThatPassesFifteenHundredBytes) {
  // Forty chips of 99-character labels in a grid of their own: far more than the cap.
  static const std::string longLabel(99, 'x');
  // Eight columns and five rows, spaced 100 by 20 for chips of 90 by 15, so none covers another
  // and all can be listed. Chip 9, for example, spans 110 to 200 and 120 to 135. The labels alone
  // make 3960 bytes.
  for (int i = 0; i < 40; ++i)
    editor.AttachControl(new PerfChip(iplug::igraphics::IRECT(10.f + (i % 8) * 100.f, 100.f + (i / 8) * 20.f,
                                                              100.f + (i % 8) * 100.f, 115.f + (i / 8) * 20.f),
                                      longLabel.c_str(), {}));
  EXPECT_FALSE(Resolve(qhui::Selector::Kind::Knob, "nothing"));
  const std::string ending = ", ...";
  // Asserted first, since the subtraction below would wrap round on a detail shorter than the
  // ending.
  ASSERT_GT(detail.size(), 1500u);
  EXPECT_EQ(detail.substr(detail.size() - ending.size()), ending);
  // The ending starts with a comma and a blank too, so it has to go before rfind can find the
  // separator of the last real entry.
  const std::string listed = detail.substr(0, detail.size() - ending.size());
  // It stops at the first entry that takes it past the cap: without that entry it was within.
  EXPECT_LE(listed.substr(0, listed.rfind(", ")).size(), 1500u);
}

TEST_F(ResolvePort, SurfacesReachTheEditor) {
  EXPECT_EQ(port.surface("flavor-gate", true), "");
  EXPECT_EQ(plug.GetParam(fe::kFlavor)->Value(), fe::kFlavorGate);
  EXPECT_EQ(plug.GestureLog().sends, 1);
  // The knob answers to its new text at once, without the editor being opened again.
  ASSERT_TRUE(Resolve(qhui::Selector::Kind::Knob, "brightness"));
  EXPECT_EQ(port.surface("nowhere", true), "unsupported");
}

TEST(VantrelQHUIPort, CodePointsBecomeStandardUtf8) {
  struct Case {
    std::uint32_t codePoint;
    const char* utf8;
  };
  // One sample for each encoded length from one to four bytes, plus the surrogate. 0x20AC splits
  // into 0x2, 0x02 and 0x2C, which gives E2 82 AC.
  const Case cases[] = {{0x41, "A"},
                        {0xE9, "\xC3\xA9"},
                        {0x20AC, "\xE2\x82\xAC"},
                        {0xD800, "\xED\xA0\x80"},  // a lone surrogate is encoded as it is
                        {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const Case& c : cases) {
    // A fresh string each round, because AppendUtf8 adds to what is already there.
    std::string text;
    VantrelQHUIPort::AppendUtf8(text, c.codePoint);
    EXPECT_EQ(text, c.utf8) << std::hex << c.codePoint;
  }
}

}  // namespace
