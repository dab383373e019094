/*
 * Checks the verdict and detail text of the expect steps, and of snapshot, open and shot, by
 * running short scripts through the engine and reading the results file back. A test sets the fake
 * port's values, log, entry or surfaces, then compares the list from outcomes() with one string
 * for each step. Two plain tests at the end call the JSON string and character counting helpers
 * directly.
 */
#include <gmock/gmock.h>

#include "qhui/QHUIText.h"
#include "tests/qhui/EngineFixture.h"

namespace {

using testing::HasSubstr;

class Expectations : public test_qhui::EngineFixture {
 protected:
  // Runs the script and returns each step's "ok" value and detail, as the results file has them.
  std::vector<std::string> outcomes(const std::string& script) {
    // Each call is a run of its own with new results. The port and the input keep their settings
    // and hooks, so what one call changes is still in place for the next.
    nextRun();
    load(script);
    runToEnd();
    std::vector<std::string> result;
    for (const std::string& record : records()) {
      const std::size_t ok = record.find("\"ok\":");
      const std::size_t ms = record.find(",\"ms\":");
      // The offsets skip the keys, 5 characters for "ok": and 9 for "detail":, and the closing
      // brace is dropped. A record ending in "ok":true,"ms":0,"detail":"3 params"} becomes true "3
      // params", with the quotes kept.
      std::string outcome = record.substr(ok + 5, ms - ok - 5);
      const std::size_t detail = record.find("\"detail\":");
      if (detail != std::string::npos) outcome += " " + record.substr(detail + 9, record.size() - detail - 10);
      result.push_back(outcome);
    }
    return result;
  }
};

TEST_F(Expectations, ParamComparisonsUseTheTolerance) {
  // The first two values belong to CUTOFF and PEAK. 0.25 equals 0.25005, which is 0.00005 away,
  // but not 0.2502, which is 0.0002 away. Less and greater must exceed the tolerance, so 0.25 does
  // not count as below 0.25005.
  port.values = {0.5, 0.25, 0.0};
  struct Case {
    std::string step;
    std::string outcome;
  };
  const Case cases[] = {
      {"expect-param PEAK == 0.25005", "true \"PEAK=0.2500\""},
      {"expect-param PEAK == 0.2502", "false \"PEAK=0.2500\""},
      {"expect-param PEAK != 0.25005", "false \"PEAK=0.2500\""},
      {"expect-param PEAK != 0.2502", "true \"PEAK=0.2500\""},
      {"expect-param PEAK < 0.25", "false \"PEAK=0.2500\""},
      {"expect-param PEAK < 0.25005", "false \"PEAK=0.2500\""},
      {"expect-param PEAK < 0.2502", "true \"PEAK=0.2500\""},
      {"expect-param PEAK > 0.2498", "true \"PEAK=0.2500\""},
      {"expect-param PEAK > 0.24995", "false \"PEAK=0.2500\""},
      {"expect-param CUTOFF == 0.5", "true \"CUTOFF=0.5000\""},
      {"expect-param SPEED == 0.5", "false \"unknown param 'SPEED'\""},
      {"expect-param PEAK changed", "false \"no snapshot\""},
  };
  for (const Case& c : cases) EXPECT_EQ(outcomes(c.step), std::vector<std::string>{c.outcome}) << c.step;
}

TEST_F(Expectations, ChangedAndUnchangedCompareWithTheSnapshot) {
  input.onEvent = [&](const std::string& event) {
    // Index 1 is PEAK, so the click on CUTOFF moves PEAK from 0.25 to 0.3. Checks do not renew the
    // snapshot, so both later checks of PEAK compare with the same 0.25.
    if (event.starts_with("up")) port.gesture(1, 0.3);
  };
  EXPECT_THAT(outcomes("snapshot\nexpect-param PEAK unchanged\nclick knob:CUTOFF\nexpect-param PEAK changed\n"
                       "expect-param PEAK unchanged\nexpect-param CUTOFF unchanged\n"),
              testing::ElementsAre("true \"3 params\"", "true \"PEAK 0.2500 -> 0.2500\"", "true",
                                   "true \"PEAK 0.2500 -> 0.3000\"", "false \"PEAK 0.2500 -> 0.3000\"",
                                   "true \"CUTOFF 0.5000 -> 0.5000\""));
}

TEST_F(Expectations, GesturesJudgeTheLastInputStep) {
  // mark and open are not input steps, so the checks after them still judge the click. The key is
  // one and starts a new count at zero.
  input.onEvent = [&](const std::string& event) {
    if (event.starts_with("up")) port.gesture(2, 1.0);
  };
  EXPECT_THAT(outcomes("expect-gesture\nexpect-no-gesture\nclick knob:CUTOFF\nmark m\nopen flavor-gate\n"
                       "expect-gesture\nexpect-no-gesture\nkey a\nexpect-no-gesture\n"),
              testing::ElementsAre("false \"no previous input step\"", "false \"no previous input step\"", "true",
                                   "true", "true", "true \"begins=1 ends=1 sends=1 param=TYPE\"",
                                   "false \"begins=1 ends=1 sends=1 param=TYPE\"", "true \"to editor view\"",
                                   // The last sent parameter shows even when this step sent nothing.
                                   "true \"begins=0 ends=0 sends=0 param=TYPE\""));

  port.hasLog = false;
  EXPECT_THAT(outcomes("click knob:CUTOFF\nexpect-gesture\nexpect-no-gesture\n"),
              testing::ElementsAre("true", "false \"no gesture log\"", "false \"no gesture log\""));
}

TEST_F(Expectations, GestureCountsSurviveWrappingAndUnknownParameters) {
  // The gesture takes each counter from INT32_MAX to INT32_MIN. Modulo 2^32 the difference is
  // still 1, where a plain signed subtraction would overflow.
  port.log.begins = INT32_MAX;
  port.log.ends = INT32_MAX;
  port.log.sends = INT32_MAX;
  port.log.lastSendParam = 99;  // not a parameter of the port
  input.onEvent = [&](const std::string& event) {
    if (event.starts_with("up")) port.gesture(1, 0.5);  // every counter wraps past INT32_MAX
  };
  EXPECT_THAT(outcomes("click knob:CUTOFF\nexpect-gesture\n"),
              testing::ElementsAre("true", "true \"begins=1 ends=1 sends=1 param=PEAK\""));
  port.log.lastSendParam = 99;
  EXPECT_THAT(outcomes("key a\nexpect-no-gesture\n"),
              testing::ElementsAre("true \"to editor view\"", "true \"begins=0 ends=0 sends=0 param=-\""));
}

TEST_F(Expectations, TextEntryChecks) {
  port.entryRect = {90.0f, 242.0f, 150.0f, 260.0f};  // 2 points below the CUTOFF knob
  EXPECT_THAT(outcomes("expect-text knob:CUTOFF ab\n"), testing::ElementsAre("false \"no text entry open\""));
  port.entryOpen = true;
  port.entryText = "ab";
  // Positions count from 0: ab against abc differs at 2, just past the shorter text. A selector
  // miss here fails its own step and the run goes on, unlike a miss in a click.
  EXPECT_THAT(outcomes("expect-text knob:CUTOFF ab\nexpect-text knob:CUTOFF abc\nexpect-text knob:NOPE#2 ab\n"
                       "expect-text id:tl-preset ab\n"),
              testing::ElementsAre("true \"2 chars\"", "false \"got 2 chars, want 3; first difference at 2\"",
                                   "false \"no-match knob:NOPE#2; visible: CUTOFF, PEAK\"",
                                   "false \"the open text entry is not at id:tl-preset\""));
  // Differences are counted in characters, also inside a multi-byte one.
  port.entryText = "h\xC3\xA9llo";
  // The texts differ in the second byte of a two-byte character, at byte 2, but the detail names
  // character 1.
  EXPECT_THAT(outcomes("expect-text knob:CUTOFF h\xC3\xA8llo\nexpect-text knob:CUTOFF h\xC3\xA9llo\n"),
              testing::ElementsAre("false \"got 5 chars, want 5; first difference at 1\"", "true \"5 chars\""));
}

TEST_F(Expectations, VisibilityShotsAndSurfaces) {
  port.surfaces["back"] = "no editor";
  EXPECT_THAT(outcomes("expect-visible knob:CUTOFF\nexpect-visible knob:NOPE\nexpect-hidden knob:NOPE\n"
                       "expect-hidden knob:CUTOFF\nexpect-visible button:Save\nopen back\nshot a.b\n"),
              testing::ElementsAre("true", "false \"not visible\"", "true", "false \"visible\"",
                                   "false \"not visible\"", "false \"no editor\"", "true \"a.b.png\""));
  port.shotOk = false;
  EXPECT_THAT(outcomes("shot front\n"), testing::ElementsAre("false \"capture failed\""));
  // shotOk is still false, yet the step is skipped and not failed: a missing capture ability is
  // decided first.
  input.capture = false;
  input.captureDetail = "no display";
  EXPECT_THAT(outcomes("shot front\n"), testing::ElementsAre("null \"skip: no display\""));
}

TEST(JsonString, EscapesControlBytesAndRepairsInvalidUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  // A sequence cut short, such as E2 82, gives one replacement for the whole prefix. Bytes that
  // cannot form a valid sequence give one each, so the surrogate ED A0 80 gives three. The NUL
  // case is built by length, since a plain literal would end at it.
  const Case cases[] = {
      {"a\"b\\c\td\x01", R"("a\"b\\c\td\u0001")"},
      {std::string("\n\r\x1f\x7f", 4), "\"\\n\\r\\u001f\x7f\""},
      {std::string(1, '\0'), R"("\u0000")"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9\""},
      {"Latin-1 caf\xE9!", R"("Latin-1 caf\ufffd!")"},
      {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // overlong
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // surrogate
      {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
      {"\xE2\x82", R"("\ufffd")"},                            // truncated
      {"\xE2\x82x", R"("\ufffdx")"},
      {"\x80\xBF", R"("\ufffd\ufffd")"},
      {"\xFF", R"("\ufffd")"},
  };
  for (const Case& c : cases) EXPECT_EQ(qhui::jsonString(c.text), c.json);
}

TEST(CodePoints, CountsBytesThatStartACharacter) {
  EXPECT_EQ(qhui::codePoints(""), 0);
  EXPECT_EQ(qhui::codePoints("ab"), 2);
  // Six bytes but two characters: a two-byte and a four-byte sequence, each with one byte that
  // starts it.
  EXPECT_EQ(qhui::codePoints("\xC3\xA9\xF0\x9F\x8E\xB9"), 2);
}

}  // namespace
