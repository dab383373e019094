// Input synthesis on a headless editor: what each driver call delivers to the control under it.
#include "tests/qhui/linux/LinuxFixture.h"

#include "platform/igraphics/controls/IKnobControlBase.h"

namespace {

using test_qhui_linux::LinuxFixture;

class InputSynthesis : public LinuxFixture {
 protected:
  // The fixture's constructor has opened the editor before this member is built, so graphics is
  // not null here. The driver keeps watching dead, which a test sets later.
  qhui::LinuxInput input{*graphics, loop, dead, nullptr};
};

TEST_F(InputSynthesis, DragCarriesItsButtonAndTheMovementSinceTheLastPoint) {
  input.move(150, 150);
  input.down(qhui::MouseButton::Left, 150, 150, 1);
  input.dragTo(qhui::MouseButton::Left, 160, 140);
  input.dragTo(qhui::MouseButton::Left, 180, 100);
  input.up(qhui::MouseButton::Left, 180, 100, 1);
  // A press starts a new point of reference: the right drag to 110,125 reports -10,5 from the
  // press at 120,120, not -70,25 from the left release at 180,100.
  input.down(qhui::MouseButton::Right, 120, 120, 1);
  input.dragTo(qhui::MouseButton::Right, 110, 125);
  input.up(qhui::MouseButton::Right, 110, 125, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"down L 150,150", "drag L 160,140 d10,-10", "drag L 180,100 d20,-40",
                                           "up L 180,100", "down R 120,120", "drag R 110,125 d-10,5", "up R 110,125"}));
}

TEST_F(InputSynthesis, AnEvenClickCountIsADoubleClick) {
  // Counts 2 and 4 replace the down with a dblclick and keep their up, so a fourth click in a row
  // is a second double click and not another plain press.
  for (int clicks : {1, 2, 3, 4}) {
    input.down(qhui::MouseButton::Left, 150, 150, clicks);
    input.up(qhui::MouseButton::Left, 150, 150, clicks);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"down L 150,150", "up L 150,150", "dblclick L 150,150", "up L 150,150",
                                           "down L 150,150", "up L 150,150", "dblclick L 150,150", "up L 150,150"}));
}

TEST_F(InputSynthesis, WheelLinesRoundHalvesAwayFromZeroAndZeroIsDelivered) {
  // The log cuts off fractions, so 2.5 reads as 3 and -0.5 as -1 only if the driver rounded them
  // before the control saw them.
  for (double dy : {2.5, -2.5, 0.4, -0.5, 1.49}) input.wheel(150, 150, dy);
  EXPECT_EQ(log, (std::vector<std::string>{"wheel 3", "wheel -3", "wheel 0", "wheel -1", "wheel 1"}));
}

// Amounts no wheel event can carry move a knob to its end in their own direction; rounded
// unclamped they overflowed and came out as a huge turn the other way.
TEST_F(InputSynthesis, WheelAmountsBeyondAnEventAreClampedKeepingTheirSign) {
  struct Knob : iplug::igraphics::IKnobControlBase {
    using IKnobControlBase::IKnobControlBase;
    void Draw(iplug::igraphics::IGraphics&) override {}
  };
  auto* knob = new Knob(iplug::igraphics::IRECT(250, 100, 350, 200));
  graphics->AttachControl(knob);
  struct Case {
    double dy;
    double value;  // from 0.5, at 0.01 per line
  };
  // The plain rows show the scale: 3.0 gives 0.5 + 3 * 0.01 = 0.53, and -2.5 rounds to -3 lines
  // for 0.47, where unrounded it would be 0.475. 2147483648.0 is one past the largest 32-bit int
  // and 9.3e18 just past the largest 64-bit one, so both overflow points are tried.
  const Case cases[] = {{1e19, 1.0},   {9.3e18, 1.0}, {1e300, 1.0}, {-1e19, 0.0},
                        {-1e300, 0.0}, {3.0, 0.53},   {-2.5, 0.47}, {2147483648.0, 1.0}};
  for (const Case& c : cases) {
    knob->SetValue(0.5);
    input.wheel(300, 150, c.dy);
    EXPECT_NEAR(knob->GetValue(), c.value, 1e-9) << c.dy;
  }
}

TEST_F(InputSynthesis, PointsAreDividedByTheDrawScale) {
  graphics->Resize(400, 300, 2.f, false);
  // At scale 2 the point 300,300 is 150,150 in the editor. Undivided it would fall outside the
  // control, which ends at 200, and nothing would be logged.
  input.down(qhui::MouseButton::Left, 300, 300, 1);
  input.up(qhui::MouseButton::Left, 300, 300, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"down L 150,150", "up L 150,150"}));
}

TEST_F(InputSynthesis, KeysArriveAsTheWindowDeliversThem) {
  struct Case {
    const char* combo;
    const char* press;
  };
  // Letters and digits carry a key code, while '!', '/' and the accented letters have code 0 and
  // only their text. '!' and the capital É set S by themselves, but shift+1 keeps the text '1'.
  // Both cmd and ctrl arrive as C and leave the text empty; alt keeps it.
  const Case cases[] = {
      {"shift+a", "key 65 'A' S"},
      {"a", "key 65 'a'"},
      {"!", "key 0 '!' S"},
      {"shift+1", "key 49 '1' S"},
      {"escape", "key 27 ''"},
      {"shift+tab", "key 9 '' S"},
      {"return", "key 13 ''"},
      {"backspace", "key 8 ''"},
      {"left", "key 37 ''"},
      {"\xC3\x89", "key 0 '\xC3\x89' S"},        // É
      {"\xC3\xA9", "key 0 '\xC3\xA9'"},          // é
      {"shift+\xC3\xA9", "key 0 '\xC3\x89' S"},  // shift+é types É
      {"cmd+z", "key 90 '' C"},
      {"ctrl+shift+z", "key 90 '' S C"},
      {"alt+x", "key 88 'x' A"},
      {"/", "key 0 '/'"},
  };
  input.move(150, 150);
  for (const Case& c : cases) {
    log.clear();
    qhui::KeyCombo combo;
    ASSERT_TRUE(qhui::parseKeyCombo(c.combo, combo)) << c.combo;
    std::string detail;
    EXPECT_TRUE(input.key(combo, detail)) << c.combo;
    EXPECT_EQ(detail, "to editor view");
    EXPECT_EQ(log, std::vector<std::string>{c.press}) << c.combo;
  }
}

TEST_F(InputSynthesis, AKeyThatIsNotOneCharacterIsRefused) {
  qhui::KeyCombo combo;
  combo.key = "\xC3";  // a cut UTF-8 sequence
  std::string detail;
  EXPECT_FALSE(input.key(combo, detail));
  EXPECT_EQ(detail, "bad key");
  EXPECT_TRUE(log.empty());
}

TEST_F(InputSynthesis, TextTypesOnePressPerCharacterASeenByTheUser) {
  input.move(150, 150);
  input.text("A\xC3\xA9!");
  EXPECT_EQ(log, (std::vector<std::string>{"key 65 'A' S", "key 0 '\xC3\xA9'", "key 0 '!' S"}));

  log.clear();
  // e + combining acute, a family joined by zero-width joiners, a flag, a thumbs-up with a skin tone.
  const std::string combined = "e\xCC\x81";
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
  const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  // The four clusters hold 2, 5, 2 and 2 code points, yet each makes one press with its whole
  // text, since a user sees one character. The closing x shows that the skin tone ends its
  // cluster.
  input.text(combined + family + flag + thumb + "x");
  EXPECT_EQ(log, (std::vector<std::string>{"key 0 '" + combined + "'", "key 0 '" + family + "'", "key 0 '" + flag + "'",
                                           "key 0 '" + thumb + "'", "key 88 'x'"}));
}

TEST_F(InputSynthesis, InvalidTextTypesNothing) {
  input.move(150, 150);
  // The valid a and b are not typed either: one bad byte refuses the whole text, not just the part
  // after it.
  input.text("ab\xFF");
  input.text("\xED\xA0\x80");  // a surrogate
  EXPECT_TRUE(log.empty());
}

TEST_F(InputSynthesis, NothingIsDeliveredOnceTheDriverIsTornDown) {
  dead = true;
  input.move(150, 150);
  input.down(qhui::MouseButton::Left, 150, 150, 1);
  input.wheel(150, 150, 1.0);
  input.text("a");
  EXPECT_TRUE(input.closed());
  EXPECT_TRUE(log.empty());
}

TEST_F(InputSynthesis, TheInfoMembersComeFromTheWindow) {
  // Built before any view is attached, yet its later answers follow the view, so the window's
  // state is looked up at each infoJson() call.
  qhui::LinuxInput withWindow(*graphics, loop, dead, qhui::windowFactsOf(*graphics));
  const std::string noWindow = withWindow.infoJson();
  test_qhui_linux::FakeView view(*graphics);
  graphics->SetPlatformView(&view);
  view.focused = true;
  const std::string focused = withWindow.infoJson();
  view.focused = false;
  view.minimized = true;
  const std::string minimized = withWindow.infoJson();
  view.shown = false;
  const std::string hidden = withWindow.infoJson();
  // The view lives on this test's stack and the editor outlives it, so it must be detached before
  // the test returns.
  graphics->SetPlatformView(nullptr);

  const auto info = [](const char* visible, const char* onScreen, const char* key) {
    return std::string("\"screenLocked\":false,\"windowVisible\":") + visible + ",\"windowOnScreen\":" + onScreen +
           ",\"keyWindow\":" + key + ",\"delivery\":\"view-responder\"";
  };
  EXPECT_EQ(noWindow, info("false", "false", "false"));
  EXPECT_EQ(focused, info("true", "true", "true"));
  EXPECT_EQ(minimized, info("true", "false", "false"));
  EXPECT_EQ(hidden, info("false", "false", "false"));
}

TEST_F(InputSynthesis, QuitAsksTheMainLoopToEnd) {
  input.quit();
  EXPECT_FALSE(loop.QuitRequested());  // after the current pass's work
  loop.RunOnce();
  EXPECT_TRUE(loop.QuitRequested());
}

}  // namespace
