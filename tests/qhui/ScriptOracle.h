/*
 * Tests one script text against properties that follow from the text itself, so no expected result
 * has to be written down. checkParse runs qhui::parse, splits the text a second time with
 * splitLines and trimmed to confirm line numbers and step texts, and hands each trimmed line to
 * checkTokens. It then parses altered copies of the text and compares the outcomes through
 * sameResult. checkKeyCombo stands apart and tests qhui::parseKeyCombo on one text. The first
 * broken property ends a check, and no state is kept between calls.
 */
#pragma once
// Properties every parse of any bytes must have, shared by the seeded fuzz test and the
// libFuzzer target. Each check returns what went wrong, or an empty text.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "qhui/QHUIScript.h"

namespace test_qhui {

inline const qhui::Vocabulary kFuzzVocabulary{{"back", "flavor-cream", "flavor-gate"}};

// Every step keyword, in the order of qhui::Step::Kind.
inline const char* const kKeywords[] = {"wait",           "mark",
                                        "open",           "close",
                                        "click",          "dblclick",
                                        "rclick",         "drag",
                                        "wheel",          "key",
                                        "type",           "menu",
                                        "snapshot",       "expect-param",
                                        "expect-gesture", "expect-no-gesture",
                                        "expect-text",    "expect-visible",
                                        "expect-hidden",  "expect-responsive",
                                        "shot",           "quit"};

// Keeps the empty piece after a final '\n', so "a\n" gives "a" and "", and an empty text gives one
// empty line. The result therefore has at least one entry. A '\r' stays on the end of its line.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t position = 0;
  for (;;) {
    const std::size_t end = text.find('\n', position);
    lines.push_back(text.substr(position, end == std::string::npos ? std::string::npos : end - position));
    if (end == std::string::npos) return lines;
    position = end + 1;
  }
}

inline std::string trimmed(const std::string& line) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  const std::size_t first = line.find_first_not_of(blanks);
  // A line of blanks must leave here, because substr throws when it is given npos as its start.
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// The size test stops prefix and suffix from sharing a character: "unknown step '" both starts and
// ends as asked, but is one short of holding the closing quote as well.
inline bool wrapped(const std::string& text, std::string_view prefix, std::string_view suffix) {
  return text.size() >= prefix.size() + suffix.size() && text.starts_with(prefix) && text.ends_with(suffix);
}

// Whether the message is one the parser may give.
inline bool knownError(const std::string& error) {
  static const char* const kExact[] = {
      "unterminated quote",
      "wait: bad seconds",
      "drag: bad dx/dy",
      "drag: idle is 0 or 1",
      "drag: bad steps",
      "wheel: bad dy",
      "expect-param: bad value",
      "expect-responsive: bad ms",
      "shot: name must be [A-Za-z0-9._-]+",
      "quit must be the last step",
      "expect-param: == needs value",
      "expect-param: != needs value",
      "expect-param: < needs value",
      "expect-param: > needs value",
      "expect-param: changed takes no value",
      "expect-param: unchanged takes no value",
  };
  if (std::find(std::begin(kExact), std::end(kExact), error) != std::end(kExact)) return true;
  // These messages quote a piece of the script, so only the fixed text around that piece can be
  // compared.
  static const char* const kQuoted[] = {
      "unknown step '",         "drag: expected key=value, got '", "drag: unknown option '",  "key: unknown combo '",
      "expect-param: bad op '", "open: unknown surface '",         "close: unknown surface '"};
  for (const char* prefix : kQuoted)
    if (wrapped(error, prefix, "'")) return true;
  for (const char* keyword : kKeywords) {
    // Selector and argument-count messages begin with the step's keyword. Any keyword is accepted
    // before either message; it is not matched to the step that failed.
    const std::string k = keyword;
    if (wrapped(error, k + ": bad selector '", "'")) return true;
    if (error.starts_with(k + ": expected ") && error.find(" argument(s), got ") != std::string::npos) return true;
  }
  return false;
}

// Leaves out line, which sameResult compares with its shift.
inline bool sameSteps(const qhui::Step& a, const qhui::Step& b) {
  return a.kind == b.kind && a.text == b.text && a.selector.kind == b.selector.kind &&
         a.selector.name == b.selector.name && a.selector.index == b.selector.index && a.arg == b.arg &&
         a.value == b.value && a.dx == b.dx && a.dy == b.dy && a.steps == b.steps && a.idle == b.idle && a.op == b.op &&
         a.hasValue == b.hasValue;
}

// Equal outcomes, with every line number of b shifted by lineShift.
inline bool sameResult(const qhui::ParseResult& a, const qhui::ParseResult& b, int lineShift) {
  // Equal sizes are settled first, so the loop below can index b.steps with a's positions.
  if (a.ok != b.ok || a.error != b.error || a.steps.size() != b.steps.size()) return false;
  if (!a.ok && a.line + lineShift != b.line) return false;
  for (std::size_t i = 0; i < a.steps.size(); ++i)
    if (!sameSteps(a.steps[i], b.steps[i]) || a.steps[i].line + lineShift != b.steps[i].line) return false;
  return true;
}

inline std::string checkTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string error;
  const bool ok = qhui::tokenize(line, tokens, error);
  if (ok != error.empty()) return "tokenize: result and error disagree";
  for (const std::string& token : tokens)
    if (token.find('"') != std::string::npos) return "tokenize: a token holds a quote";
  // A '#' may start a comment that hides quotes from the tokenizer, so such lines are skipped.
  // Without one the count decides: a "b has one quote and must fail, ab"c d"e has two and must
  // pass.
  if (line.find('#') == std::string::npos && ok != (std::count(line.begin(), line.end(), '"') % 2 == 0))
    return "tokenize: an odd number of quotes must fail, an even one pass";
  return {};
}

inline std::string checkKeyCombo(const std::string& text) {
  qhui::KeyCombo combo;
  // Marks the output so that a write during a failed parse shows up. cmd keeps its default, which
  // must still be false after the failure.
  combo.key = "\x01untouched";
  combo.shift = true;
  if (!qhui::parseKeyCombo(text, combo))
    return combo.key == "\x01untouched" && combo.shift && !combo.cmd ? std::string() : "key combo written on failure";
  if (std::any_of(combo.key.begin(), combo.key.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return "key combo holds an upper-case letter";
  return combo.key.empty() ? "empty key" : "";
}

inline std::string checkParse(const std::string& text, const qhui::Vocabulary& vocabulary = kFuzzVocabulary) {
  const qhui::ParseResult result = qhui::parse(text, vocabulary);
  // This lets through a failure that has only an error text or only a line; the range test and
  // knownError below demand both.
  if (result.ok != (result.error.empty() && result.line == 0)) return "ok must mean no error and line 0";
  const std::vector<std::string> lines = splitLines(text);
  if (!result.ok) {
    if (!result.steps.empty()) return "steps after a failure";
    if (result.line < 1 || static_cast<std::size_t>(result.line) > lines.size())
      return "failing line outside the script";
    if (!knownError(result.error)) return "unknown error text: " + result.error;
  }
  int previous = 0;
  for (const qhui::Step& step : result.steps) {
    if (step.line <= previous || static_cast<std::size_t>(step.line) > lines.size())
      return "step lines must increase within the script";
    previous = step.line;
    if (step.text.empty() || step.text.front() == '#' || step.text != trimmed(lines[step.line - 1]))
      return "step text must be its trimmed source line";
  }
  // Runs after a failed parse too, so lines behind the failing one also reach the tokenizer.
  for (const std::string& line : lines) {
    const std::string problem = checkTokens(trimmed(line));
    if (!problem.empty()) return problem;
  }

  std::string crlf;
  crlf.reserve(text.size() * 2);
  // A "\r\n" already in the text becomes "\r\r\n", which trims to the same line.
  for (const char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  if (!sameResult(result, qhui::parse(crlf, vocabulary), 0)) return "CRLF line ends changed the result";
  if (!sameResult(result, qhui::parse("# added\n\n" + text, vocabulary), 2))
    return "added comment lines changed more than line numbers";
  // Repeats the first call after two different parses, which would reveal state carried from one
  // call to the next.
  if (!sameResult(result, qhui::parse(text, vocabulary), 0)) return "parsing is not deterministic";
  return {};
}

}  // namespace test_qhui
