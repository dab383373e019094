/*
 * Feeds fixed inputs to qhui::parse, qhui::tokenize, qhui::parseKeyCombo and Selector::text and
 * compares the results with values written out by hand. Failing scripts sit in one parameterized
 * table with the line and message each must give, while passing scripts are checked field by
 * field. The parse tests share a constant vocabulary, so they do not depend on each other's order.
 * The locale test alone changes process-wide state, and it sets the numeric locale to "C" when it
 * has parsed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "qhui/QHUIScript.h"

namespace {

using qhui::Selector;
using qhui::Step;

// The error table relies on 'front' and 'Back' being absent here, so adding either would break its
// cases.
const qhui::Vocabulary kVocabulary{{"back", "flavor-gate"}};

struct ErrorCase {
  std::string script;
  int line;
  std::string error;
};

// GoogleTest finds this through the namespace of ErrorCase, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.script; }

class ScriptErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, FailWithTheExactMessageAtTheirLine) {
  const ErrorCase& c = GetParam();
  const qhui::ParseResult result = qhui::parse(c.script, kVocabulary);
  // EXPECT rather than ASSERT, so that one failing case reports its flag, line and message
  // together.
  EXPECT_FALSE(result.ok);
  // Steps read before the failure are dropped: "mark a\nquit\nmark b" returns none, not even the
  // mark.
  EXPECT_TRUE(result.steps.empty());
  EXPECT_EQ(result.line, c.line);
  EXPECT_EQ(result.error, c.error);
}

// Some cases pin which fault is reported when a line has several. For drag, "nothing x 0 speed=2"
// reports dx/dy, "nothing 0 -40 speed=2" the option, and "nothing 0 -40 steps=5" the selector, so
// numbers are judged first and the selector last. Others pin the line: blank and comment lines
// count, and an early quit is reported at the quit itself, not at the step after it. Cases are
// named by index because a test name may not hold the characters found in scripts.
INSTANTIATE_TEST_SUITE_P(
    EveryMessage, ScriptErrors,
    testing::Values(
        ErrorCase{"type \"abc", 1, "unterminated quote"},
        ErrorCase{"mark a\n\n# note\nclick \"knob:CUTOFF", 4, "unterminated quote"},
        ErrorCase{"Click knob:CUTOFF", 1, "unknown step 'Click'"}, ErrorCase{"\"\" click", 1, "unknown step ''"},
        ErrorCase{"\xEF\xBB\xBFmark a", 1, "unknown step '\xEF\xBB\xBFmark'"},
        ErrorCase{"drag knob:CUTOFF 0", 1, "drag: expected 3-5 argument(s), got 2"},
        ErrorCase{"quit now", 1, "quit: expected 0 argument(s), got 1"},
        ErrorCase{"type hello world", 1, "type: expected 1 argument(s), got 2"},
        ErrorCase{"expect-param CUTOFF", 1, "expect-param: expected 2-3 argument(s), got 1"},
        ErrorCase{"wait -1", 1, "wait: bad seconds"}, ErrorCase{"wait 1s", 1, "wait: bad seconds"},
        ErrorCase{"wait 1,5", 1, "wait: bad seconds"}, ErrorCase{"wait inf", 1, "wait: bad seconds"},
        ErrorCase{"wait nan", 1, "wait: bad seconds"}, ErrorCase{"wait 0x10", 1, "wait: bad seconds"},
        ErrorCase{"wait 1e999", 1, "wait: bad seconds"}, ErrorCase{"wait .", 1, "wait: bad seconds"},
        ErrorCase{"wait 1e", 1, "wait: bad seconds"}, ErrorCase{"open front", 1, "open: unknown surface 'front'"},
        ErrorCase{"close Back", 1, "close: unknown surface 'Back'"},
        ErrorCase{"click cutoff", 1, "click: bad selector 'cutoff'"},
        ErrorCase{"dblclick knob:", 1, "dblclick: bad selector 'knob:'"},
        ErrorCase{"rclick knob:CUTOFF#", 1, "rclick: bad selector 'knob:CUTOFF#'"},
        ErrorCase{"click knob:CUTOFF#0", 1, "click: bad selector 'knob:CUTOFF#0'"},
        ErrorCase{"click knob:#2", 1, "click: bad selector 'knob:#2'"},
        ErrorCase{"click \"knob:CUTOFF\"#x", 1, "click: bad selector 'knob:CUTOFF#x'"},
        ErrorCase{"click id:", 1, "click: bad selector 'id:'"},
        ErrorCase{"expect-visible param:", 1, "expect-visible: bad selector 'param:'"},
        ErrorCase{"expect-hidden button:", 1, "expect-hidden: bad selector 'button:'"},
        ErrorCase{"expect-text knob: abc", 1, "expect-text: bad selector 'knob:'"},
        ErrorCase{"drag knob:CUTOFF x 1", 1, "drag: bad dx/dy"}, ErrorCase{"drag nothing 0 1e", 1, "drag: bad dx/dy"},
        ErrorCase{"drag nothing x 0 speed=2", 1, "drag: bad dx/dy"},
        ErrorCase{"drag knob:CUTOFF 0 -40 steps=", 1, "drag: expected key=value, got 'steps='"},
        ErrorCase{"drag knob:CUTOFF 0 -40 =3", 1, "drag: expected key=value, got '=3'"},
        ErrorCase{"drag knob:CUTOFF 0 -40 idle", 1, "drag: expected key=value, got 'idle'"},
        ErrorCase{"drag knob:CUTOFF 0 -40 speed=2", 1, "drag: unknown option 'speed'"},
        ErrorCase{"drag nothing 0 -40 speed=2", 1, "drag: unknown option 'speed'"},
        ErrorCase{"drag knob:CUTOFF 0 -40 idle=2", 1, "drag: idle is 0 or 1"},
        ErrorCase{"drag knob:CUTOFF 0 -40 steps=0", 1, "drag: bad steps"},
        ErrorCase{"drag knob:CUTOFF 0 -40 steps=1001", 1, "drag: bad steps"},
        ErrorCase{"drag knob:CUTOFF 0 -40 steps=10000000000", 1, "drag: bad steps"},
        ErrorCase{"drag knob:CUTOFF 0 -40 steps=1.5", 1, "drag: bad steps"},
        ErrorCase{"drag knob:CUTOFF 0 -40 steps=5 idle=x", 1, "drag: idle is 0 or 1"},
        ErrorCase{"drag nothing 0 -40 steps=5", 1, "drag: bad selector 'nothing'"},
        ErrorCase{"wheel knob:CUTOFF up", 1, "wheel: bad dy"},
        ErrorCase{"wheel nothing 1", 1, "wheel: bad selector 'nothing'"},
        ErrorCase{"key cmd+", 1, "key: unknown combo 'cmd+'"}, ErrorCase{"key +", 1, "key: unknown combo '+'"},
        ErrorCase{"key hyper+a", 1, "key: unknown combo 'hyper+a'"}, ErrorCase{"key ab", 1, "key: unknown combo 'ab'"},
        ErrorCase{"expect-param CUTOFF ==", 1, "expect-param: == needs value"},
        ErrorCase{"expect-param CUTOFF > ", 1, "expect-param: > needs value"},
        ErrorCase{"expect-param CUTOFF changed 1", 1, "expect-param: changed takes no value"},
        ErrorCase{"expect-param CUTOFF unchanged x", 1, "expect-param: unchanged takes no value"},
        ErrorCase{"expect-param CUTOFF => 1", 1, "expect-param: bad op '=>'"},
        ErrorCase{"expect-param CUTOFF < half", 1, "expect-param: bad value"},
        ErrorCase{"expect-responsive 0", 1, "expect-responsive: bad ms"},
        ErrorCase{"expect-responsive -5", 1, "expect-responsive: bad ms"},
        ErrorCase{"expect-responsive soon", 1, "expect-responsive: bad ms"},
        ErrorCase{"shot a/b", 1, "shot: name must be [A-Za-z0-9._-]+"},
        ErrorCase{"shot \"\"", 1, "shot: name must be [A-Za-z0-9._-]+"},
        ErrorCase{"shot caf\xC3\xA9", 1, "shot: name must be [A-Za-z0-9._-]+"},
        ErrorCase{"mark a\nquit\nmark b", 2, "quit must be the last step"},
        ErrorCase{"quit\n# c\nquit\nquit", 1, "quit must be the last step"},
        ErrorCase{"mark a\r\n\r\nwait x\r\n", 3, "wait: bad seconds"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::to_string(info.index); });

// The checks below address steps by position, so a step inserted into the script shifts the
// indexes after it. Its 16 lines give 14 steps, because the comment and the blank line give none.
TEST(Script, PassingScriptsKeepTheirFields) {
  const std::string script =
      "# a comment\n"
      "\n"
      "  wait 0  \n"
      "wait 1e3\n"
      "drag knob:CUTOFF 0 -40 idle=1 steps=7 # comment\n"
      "click knob:A#B#3\n"
      "type \"hello world\"\n"
      "key Shift+TAB\n"
      "wheel param:PEAK +.5\n"
      "expect-param CUTOFF < 5.\n"
      "expect-param PEAK unchanged\n"
      "expect-text id:tl-cutoff ab\"c d\"e\n"
      "open back\n"
      "menu \"Save preset...\"\n"
      "shot front-1.v_2\n"
      "quit";
  const qhui::ParseResult result = qhui::parse(script, kVocabulary);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.line, 0);
  EXPECT_TRUE(result.error.empty());
  // Must stop the test on a mismatch, since the lines below index up to 13 without a range check.
  ASSERT_EQ(result.steps.size(), 14u);

  const Step& wait0 = result.steps[0];
  EXPECT_EQ(wait0.kind, Step::Kind::Wait);
  EXPECT_EQ(wait0.line, 3);
  EXPECT_EQ(wait0.text, "wait 0");
  EXPECT_EQ(result.steps[1].value, 1000.0);

  // The step's text keeps the trailing comment, although the fields ignore it. The options also
  // stand in the opposite order to the one used elsewhere, with idle before steps.
  const Step& drag = result.steps[2];
  EXPECT_EQ(drag.kind, Step::Kind::Drag);
  EXPECT_EQ(drag.text, "drag knob:CUTOFF 0 -40 idle=1 steps=7 # comment");
  EXPECT_EQ(drag.selector.kind, Selector::Kind::Knob);
  EXPECT_EQ(drag.selector.name, "CUTOFF");
  EXPECT_EQ(drag.dx, 0.0);
  EXPECT_EQ(drag.dy, -40.0);
  EXPECT_EQ(drag.steps, 7);
  EXPECT_TRUE(drag.idle);

  // Only the last '#' splits off an index: knob:A#B#3 is the name A#B with index 3, and text()
  // joins them again.
  const Step& click = result.steps[3];
  EXPECT_EQ(click.selector.name, "A#B");
  EXPECT_EQ(click.selector.index, 3);
  EXPECT_EQ(click.selector.text(), "knob:A#B#3");
  EXPECT_TRUE(click.isInput());

  EXPECT_EQ(result.steps[4].arg, "hello world");
  // The combo is stored as written; lower-casing is left to parseKeyCombo.
  EXPECT_EQ(result.steps[5].arg, "Shift+TAB");
  EXPECT_EQ(result.steps[6].selector.kind, Selector::Kind::Param);
  // The script says +.5, so a plus sign and a missing leading zero are both accepted. The 5. below
  // shows the same for missing decimals.
  EXPECT_EQ(result.steps[6].value, 0.5);

  const Step& less = result.steps[7];
  EXPECT_EQ(less.op, Step::Op::Lt);
  EXPECT_TRUE(less.hasValue);
  EXPECT_EQ(less.value, 5.0);
  EXPECT_EQ(result.steps[8].op, Step::Op::Unchanged);
  // hasValue is what tells that no number was given, so value has no meaning for this step.
  EXPECT_FALSE(result.steps[8].hasValue);

  const Step& text = result.steps[9];
  EXPECT_EQ(text.selector.kind, Selector::Kind::Id);
  // Quoted and bare parts that touch form one token, and the quotes go: ab"c d"e becomes abc de.
  EXPECT_EQ(text.arg, "abc de");
  // A check is not input, while the click above and the menu below are.
  EXPECT_FALSE(text.isInput());

  EXPECT_EQ(result.steps[10].arg, "back");
  EXPECT_EQ(result.steps[11].arg, "Save preset...");
  EXPECT_TRUE(result.steps[11].isInput());
  EXPECT_EQ(result.steps[12].arg, "front-1.v_2");
  EXPECT_EQ(result.steps[13].kind, Step::Kind::Quit);
  // The last line has no line end and is read all the same.
  EXPECT_EQ(result.steps[13].line, 16);
}

// The first line ends at 1000, which is also the highest count accepted, as 1001 is in the error
// table. The second line gives no steps and so shows the default of 20, and its idle=0 switches
// off the idle=1 before it.
TEST(Script, RepeatedDragOptionTakesTheLastValue) {
  const auto result =
      qhui::parse("drag knob:CUTOFF 0 -40 steps=1 steps=1000\ndrag knob:CUTOFF 1 2 idle=1 idle=0", kVocabulary);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.steps[0].steps, 1000);
  EXPECT_EQ(result.steps[1].steps, 20);
  EXPECT_FALSE(result.steps[1].idle);
}

// A script without steps passes, so a caller that needs at least one step has to look at steps as
// well as ok.
TEST(Script, EmptyAndCommentOnlyScriptsHaveNoSteps) {
  for (const std::string script : {"", "\n", "# only\n  \t\n#", "\r\n\r\n"}) {
    const qhui::ParseResult result = qhui::parse(script, kVocabulary);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.steps.empty());
  }
}

TEST(Script, CrlfParsesLikeLf) {
  const std::string lf = "mark a\n\nclick knob:CUTOFF\nwait 0.5\n";
  std::string crlf;
  // Both branches build a std::string, because a character and a string literal have no common
  // type for the conditional.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const auto a = qhui::parse(lf, kVocabulary);
  const auto b = qhui::parse(crlf, kVocabulary);
  ASSERT_TRUE(a.ok && b.ok);
  ASSERT_EQ(a.steps.size(), b.steps.size());
  for (std::size_t i = 0; i < a.steps.size(); ++i) {
    // Equal texts show that the '\r' was cut off, and equal lines that "\r\n" counts as one line
    // end.
    EXPECT_EQ(a.steps[i].text, b.steps[i].text);
    EXPECT_EQ(a.steps[i].line, b.steps[i].line);
  }
}

// The surface names come from the caller: the same script passes with kVocabulary and fails with
// an empty one.
TEST(Script, OpenNeedsTheSurfaceInTheVocabulary) {
  EXPECT_TRUE(qhui::parse("open back", kVocabulary).ok);
  EXPECT_EQ(qhui::parse("open back", qhui::Vocabulary{}).error, "open: unknown surface 'back'");
}

TEST(Script, NumbersIgnoreTheProcessLocale) {
  // A comma-decimal locale must neither reject "0.5" nor accept "0,5". Without one the test
  // would prove nothing, so it fails.
  const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!locale) locale = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  ASSERT_NE(locale, nullptr) << "no comma-decimal locale (scripts/setup generates de_DE.UTF-8)";
  // Copied at once, because a later setlocale call may overwrite what localeconv points to.
  const std::string decimalPoint = std::localeconv()->decimal_point;
  const auto point = qhui::parse("wait 0.5", kVocabulary);
  const auto comma = qhui::parse("wait 0,5", kVocabulary);
  // Comes before the assertions on the results, since a failing ASSERT returns at once and would
  // leave the comma locale to later tests.
  std::setlocale(LC_NUMERIC, "C");
  // Confirms that the locale really used a comma while both scripts were parsed.
  ASSERT_EQ(decimalPoint, ",");
  ASSERT_TRUE(point.ok);
  EXPECT_EQ(point.steps[0].value, 0.5);
  EXPECT_FALSE(comma.ok);
}

// Only values too large to represent are refused: a wait too short to represent is no wait.
TEST(Script, NumbersTooSmallToRepresentReadAsZero) {
  // The smallest positive double is about 4.9e-324, so 1e-400 and 0.1e-330, which is 1e-331, both
  // fall below it. The largest is about 1.8e308, which is why 1e400 below fails.
  const auto tiny = qhui::parse("wait 1e-400\nwait 0.1e-330", kVocabulary);
  ASSERT_TRUE(tiny.ok);
  EXPECT_EQ(tiny.steps[0].value, 0.0);
  EXPECT_EQ(tiny.steps[1].value, 0.0);
  EXPECT_FALSE(qhui::parse("wait 1e400", kVocabulary).ok);
}

TEST(Tokenize, QuotesJoinAndCommentsEndTheLine) {
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
  };
  // A '#' starts a comment only outside quotes and where a token would begin. In knob:CUTOFF#2 and
  // "a"#b a token is already under way, so the '#' belongs to it, while the #x after a blank ends
  // the line. An empty pair of quotes still makes a token, so x "" gives two.
  const Case cases[] = {
      {"a  b\tc", {"a", "b", "c"}},
      {"ab\"c d\"e", {"abc de"}},
      {"\"\" x", {"", "x"}},
      {"x \"\"", {"x", ""}},
      {"click knob:CUTOFF # comment", {"click", "knob:CUTOFF"}},
      {"click knob:CUTOFF#2", {"click", "knob:CUTOFF#2"}},
      {"\"a\"#b", {"a#b"}},
      {"\"#\" #x", {"#"}},
      {"#all", {}},
  };
  for (const Case& c : cases) {
    // The old entry shows that tokenize replaces the list instead of adding to it; for #all the
    // list must end up empty.
    std::vector<std::string> tokens{"stale"};
    std::string error;
    EXPECT_TRUE(qhui::tokenize(c.line, tokens, error)) << c.line;
    EXPECT_EQ(tokens, c.tokens) << c.line;
  }
  // After a failure only the error is checked, and what tokens then holds is left open.
  std::vector<std::string> tokens;
  std::string error;
  EXPECT_FALSE(qhui::tokenize("a \"b", tokens, error));
  EXPECT_EQ(error, "unterminated quote");
}

TEST(KeyCombo, ParsesModifiersAndOneKey) {
  struct Case {
    std::string text;
    bool cmd, ctrl, shift, alt;
    std::string key;
  };
  // Modifiers and named keys are read in any letter case, and the key comes out in lower case, so
  // Cmd+Shift+Z gives z with shift set. A repeated modifier and an empty part before the key do no
  // harm, as in shift+shift++a. The two bytes \xC3\xA9 are one letter and count as one key.
  const Case good[] = {
      {"cmd+z", true, false, false, false, "z"},
      {"Cmd+Shift+Z", true, false, true, false, "z"},
      {"Shift+TAB", false, false, true, false, "tab"},
      {"ctrl+alt+\xC3\xA9", false, true, false, true, "\xC3\xA9"},
      {"shift+shift++a", false, false, true, false, "a"},
      {"RETURN", false, false, false, false, "return"},
      {"backspace", false, false, false, false, "backspace"},
  };
  for (const Case& c : good) {
    qhui::KeyCombo combo;
    ASSERT_TRUE(qhui::parseKeyCombo(c.text, combo)) << c.text;
    EXPECT_EQ(combo.cmd, c.cmd) << c.text;
    EXPECT_EQ(combo.ctrl, c.ctrl) << c.text;
    EXPECT_EQ(combo.shift, c.shift) << c.text;
    EXPECT_EQ(combo.alt, c.alt) << c.text;
    EXPECT_EQ(combo.key, c.key) << c.text;
  }
  // Two such letters in a row are refused just like ab, so a single key is counted in characters.
  // cmd+ names no key, and a+b has a key where a modifier belongs.
  for (const std::string bad : {"", "+", "cmd+", "hyper+a", "ab", "a+b", "\xC3\xA9\xC3\xA9", "f1"}) {
    qhui::KeyCombo combo;
    // Values other than the defaults, to show that a refused combo leaves the output as it was.
    combo.key = "untouched";
    combo.alt = true;
    EXPECT_FALSE(qhui::parseKeyCombo(bad, combo)) << bad;
    EXPECT_EQ(combo.key, "untouched");
    EXPECT_TRUE(combo.alt);
  }
}

TEST(Selector, TextIsTheScriptForm) {
  Selector s;
  s.name = "CUTOFF";
  EXPECT_EQ(s.text(), "knob:CUTOFF");
  s.index = 2;
  EXPECT_EQ(s.text(), "knob:CUTOFF#2");
  // The index is still 2, yet it is gone from the text: of the four kinds tested here, only the
  // knob form shows it.
  s.kind = Selector::Kind::Id;
  EXPECT_EQ(s.text(), "id:CUTOFF");
  s.kind = Selector::Kind::Param;
  EXPECT_EQ(s.text(), "param:CUTOFF");
  s.kind = Selector::Kind::Button;
  EXPECT_EQ(s.text(), "button:CUTOFF");
}

}  // namespace
