/*
 * Turns the text of a UI script into a list of checked steps, or into the first error with its
 * line number. parse splits the text into lines, tokenize splits a line into words, and the
 * keyword table gives the step's kind and argument count before StepParser checks and stores the
 * arguments. Helpers report failure by a bool or by a non-empty error text, and one bad line
 * rejects the whole script, so nothing runs from a half-valid one. Two tables are tied to enum
 * order: kStepRows to Step::Kind and kOps to Step::Op.
 */
#include "qhui/QHUIScript.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace qhui {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  // Returns the index of the first non-digit at or after i, or the length; an unchanged index
  // means there was no digit.
  return i;
}

// A decimal number out of range: true with its value when it is too small to represent (it reads
// as 0 or the nearest tiny value, as a "wait 1e-400" is simply no wait), false when too large.
bool underflow(const std::string& token, double& out) {
  // Plain strtod follows the process's locale, where the decimal separator may be a comma. The
  // locale object is created once and kept.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (!cLocale) return false;
  const double value = strtod_l(token.c_str(), nullptr, cLocale);
  // Too large a number comes back as infinity and is refused here; a too small one comes back
  // finite.
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

// [+-]?(d+[.d*]|.d+)([eE][+-]?d+)?, converted locale-free; overflow is refused, underflow reads as
// the nearest representable value.
bool number(std::string_view token, double& out) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  const std::size_t intStart = i;
  i = skipDigits(token, i);
  std::size_t digits = i - intStart;
  if (i < token.size() && token[i] == '.') {
    const std::size_t fracStart = ++i;
    i = skipDigits(token, i);
    digits += i - fracStart;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass with one digit
  // each while "." and "-" fail.
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t expStart = i;
    i = skipDigits(token, i);
    // An exponent mark needs digits after it: "1e3" passes, "1e" and "1e+" do not.
    if (i == expStart) return false;
  }
  // Leftover characters refuse the token, as in "20ms", where the scan stops at the m.
  if (i != token.size()) return false;

  // from_chars takes no leading plus.
  const char* first = token.data() + (token.front() == '+' ? 1 : 0);
  const char* last = token.data() + token.size();
  double value = 0.0;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars gives the same error for too large and too small and leaves value unset, so
  // underflow has to tell them apart.
  if (result.ec == std::errc::result_out_of_range && result.ptr == last)
    return underflow(std::string(first, last), out);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// [+-]? and 1 to 9 digits, so every accepted value fits an int.
bool integer(std::string_view token, int& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  const std::size_t count = token.size() - i;
  // Demanding that the digits reach the end refuses "3x", and the count refuses a bare sign. The
  // largest accepted value is 999999999, so the multiplication below cannot overflow an int.
  if (count < 1 || count > 9 || skipDigits(token, i) != token.size()) return false;
  int value = 0;
  for (; i < token.size(); ++i) value = value * 10 + (token[i] - '0');
  out = negative ? -value : value;
  return true;
}

bool shotName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '.' || c == '_' || c == '-';
  });
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view trim(std::string_view s) {
  // The carriage return is included, so a script with Windows line endings parses the same.
  constexpr std::string_view blanks = " \t\n\v\f\r";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Fills the selector on success and leaves it untouched otherwise. "knob:Mix#2" gives the name Mix
// and index 2, and "knob:Mix" gives index 1. For the other prefixes a '#' is part of the name.
bool parseSelector(const std::string& arg, Selector& selector) {
  struct Prefix {
    std::string_view text;
    Selector::Kind kind;
  };
  static constexpr Prefix kPrefixes[] = {
      {"knob:", Selector::Kind::Knob},
      {"id:", Selector::Kind::Id},
      {"param:", Selector::Kind::Param},
      {"button:", Selector::Kind::Button},
  };
  for (const Prefix& prefix : kPrefixes) {
    if (!arg.starts_with(prefix.text)) continue;
    std::string name = arg.substr(prefix.text.size());
    int index = 1;
    if (prefix.kind == Selector::Kind::Knob) {
      // The last '#' counts, so a knob name may contain one as long as a positive number follows
      // the final one: "knob:A#B#2" names "A#B".
      const std::size_t hash = name.rfind('#');
      if (hash != std::string::npos) {
        if (!integer(std::string_view(name).substr(hash + 1), index) || index <= 0) return false;
        name.resize(hash);
      }
    }
    // Checked after the index has been cut off, so "knob:#2" is refused as well as "knob:".
    if (name.empty()) return false;
    selector.kind = prefix.kind;
    selector.name = std::move(name);
    selector.index = index;
    return true;
  }
  return false;
}

// One keyword of the script language with the inclusive bounds of its argument count; the keyword
// itself is not counted.
struct StepRow {
  std::string_view keyword;
  Step::Kind kind;
  std::size_t minArgs;
  std::size_t maxArgs;
};

// Rows must stay in the order of Step::Kind, because StepParser::keyword uses the kind as an index
// here. A row out of place would put the wrong keyword into error messages.
constexpr StepRow kStepRows[] = {
    {"wait", Step::Kind::Wait, 1, 1},
    {"mark", Step::Kind::Mark, 1, 1},
    {"open", Step::Kind::Open, 1, 1},
    {"close", Step::Kind::Close, 1, 1},
    {"click", Step::Kind::Click, 1, 1},
    {"dblclick", Step::Kind::DblClick, 1, 1},
    {"rclick", Step::Kind::RClick, 1, 1},
    {"drag", Step::Kind::Drag, 3, 5},
    {"wheel", Step::Kind::Wheel, 2, 2},
    {"key", Step::Kind::Key, 1, 1},
    {"type", Step::Kind::Type, 1, 1},
    {"menu", Step::Kind::Menu, 1, 1},
    {"snapshot", Step::Kind::Snapshot, 0, 0},
    {"expect-param", Step::Kind::ExpectParam, 2, 3},
    {"expect-gesture", Step::Kind::ExpectGesture, 0, 0},
    {"expect-no-gesture", Step::Kind::ExpectNoGesture, 0, 0},
    {"expect-text", Step::Kind::ExpectText, 2, 2},
    {"expect-visible", Step::Kind::ExpectVisible, 1, 1},
    {"expect-hidden", Step::Kind::ExpectHidden, 1, 1},
    {"expect-responsive", Step::Kind::ExpectResponsive, 1, 1},
    {"shot", Step::Kind::Shot, 1, 1},
    {"quit", Step::Kind::Quit, 0, 0},
};

// A range is shown when the bounds differ: a drag with two arguments gives "drag: expected 3-5
// argument(s), got 2".
std::string countError(const StepRow& row, std::size_t actual) {
  std::string expected = std::to_string(row.minArgs);
  if (row.maxArgs != row.minArgs) expected.append("-").append(std::to_string(row.maxArgs));
  return std::string(row.keyword) + ": expected " + expected + " argument(s), got " + std::to_string(actual);
}

// Parses one step's arguments; returns the error text, empty on success.
class StepParser {
 public:
  // Keeps references to all three arguments, so they must outlive the parser; parseStep uses it as
  // a temporary within one expression.
  StepParser(Step& step, const std::vector<std::string>& args, const Vocabulary& vocabulary)
      : step(step), args(args), vocabulary(vocabulary) {}

  // Expects step.kind to be set and the argument count to have been checked against the table,
  // since the cases index args without looking at its size.
  std::string run() {
    switch (step.kind) {
      case Step::Kind::Wait:
        if (!number(args[0], step.value) || step.value < 0.0) return "wait: bad seconds";
        return {};
      case Step::Kind::Mark:
      case Step::Kind::Type:
      case Step::Kind::Menu:
        step.arg = args[0];
        return {};
      case Step::Kind::Open:
      case Step::Kind::Close:
        return surface();
      case Step::Kind::Click:
      case Step::Kind::DblClick:
      case Step::Kind::RClick:
      case Step::Kind::ExpectVisible:
      case Step::Kind::ExpectHidden:
        return selector();
      case Step::Kind::Drag:
        return drag();
      case Step::Kind::Wheel:
        if (!number(args[1], step.value)) return "wheel: bad dy";
        return selector();
      case Step::Kind::Key: {
        KeyCombo combo;
        // The combination is parsed just to reject a bad one while loading. The step keeps the
        // text as written, not the parsed result.
        if (!parseKeyCombo(args[0], combo)) return "key: unknown combo '" + args[0] + "'";
        step.arg = args[0];
        return {};
      }
      case Step::Kind::ExpectParam:
        return expectParam();
      case Step::Kind::ExpectText:
        // The selector comes first and the wanted text second; an empty text, written "", is
        // accepted.
        step.arg = args[1];
        return selector();
      case Step::Kind::ExpectResponsive:
        if (!number(args[0], step.value) || !(step.value > 0.0)) return "expect-responsive: bad ms";
        return {};
      case Step::Kind::Shot:
        // Without a slash in the allowed characters, the name cannot lead into another folder when
        // the capture's path is built from it.
        if (!shotName(args[0])) return "shot: name must be [A-Za-z0-9._-]+";
        step.arg = args[0];
        return {};
      case Step::Kind::Snapshot:
      case Step::Kind::ExpectGesture:
      case Step::Kind::ExpectNoGesture:
      case Step::Kind::Quit:
        return {};
    }
    return {};
  }

 private:
  std::string keyword() const { return std::string(kStepRows[static_cast<int>(step.kind)].keyword); }

  std::string selector() {
    if (!parseSelector(args[0], step.selector)) return keyword() + ": bad selector '" + args[0] + "'";
    return {};
  }

  std::string surface() {
    const auto& surfaces = vocabulary.surfaces;
    if (std::find(surfaces.begin(), surfaces.end(), args[0]) == surfaces.end())
      return keyword() + ": unknown surface '" + args[0] + "'";
    step.arg = args[0];
    return {};
  }

  std::string drag() {
    if (!number(args[1], step.dx) || !number(args[2], step.dy)) return "drag: bad dx/dy";
    // The defaults go in before the options are read, so an option that is given overrides them.
    // If the same option appears twice, the later one stands.
    step.steps = 20;
    step.idle = false;
    for (std::size_t i = 3; i < args.size(); ++i) {
      const std::string error = dragOption(args[i]);
      if (!error.empty()) return error;
    }
    return selector();
  }

  std::string dragOption(const std::string& option) {
    // The first '=' splits the option: "steps=40" gives the key steps and the value 40. An empty
    // key or value is refused, so "=40" and "steps=" both fail.
    const std::size_t equals = option.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == option.size())
      return "drag: expected key=value, got '" + option + "'";
    const std::string key = option.substr(0, equals);
    const std::string value = option.substr(equals + 1);
    if (key == "steps") {
      int steps = 0;
      // At least one step is required and at most 1000 are allowed; the lower bound also turns
      // away negative counts.
      if (!integer(value, steps) || steps < 1 || steps > 1000) return "drag: bad steps";
      step.steps = steps;
      return {};
    }
    if (key == "idle") {
      if (value != "0" && value != "1") return "drag: idle is 0 or 1";
      step.idle = value == "1";
      return {};
    }
    return "drag: unknown option '" + key + "'";
  }

  std::string expectParam() {
    step.arg = args[0];
    const std::string& op = args[1];
    static constexpr std::string_view kOps[] = {"==", "!=", "<", ">", "changed", "unchanged"};
    const auto found = std::find(std::begin(kOps), std::end(kOps), op);
    if (found == std::end(kOps)) return "expect-param: bad op '" + op + "'";
    // The position in kOps becomes the enum value, so both lists must keep the same order. For
    // example "<" is found at position 2.
    step.op = static_cast<Step::Op>(found - std::begin(kOps));
    const bool takesValue = step.op != Step::Op::Changed && step.op != Step::Op::Unchanged;
    // The table allows two or three arguments for all operators, so whether this one needs the
    // third is settled here: "== 0.5" and "changed" pass, while "==" alone and "changed 0.5" fail.
    if (takesValue && args.size() < 3) return "expect-param: " + op + " needs value";
    if (!takesValue && args.size() == 3) return "expect-param: " + op + " takes no value";
    if (!takesValue) return {};
    step.hasValue = true;
    if (!number(args[2], step.value)) return "expect-param: bad value";
    return {};
  }

  Step& step;
  const std::vector<std::string>& args;
  const Vocabulary& vocabulary;
};

// Returns the error text, empty on success.
std::string parseStep(const std::string& line, const Vocabulary& vocabulary, Step& step) {
  std::vector<std::string> tokens;
  std::string error;
  if (!tokenize(line, tokens, error)) return error;
  const std::string keyword = tokens.empty() ? std::string() : tokens.front();
  const auto row =
      std::find_if(std::begin(kStepRows), std::end(kStepRows), [&](const StepRow& r) { return r.keyword == keyword; });
  // A quoted empty first word ends up here too, as an unknown step with an empty name.
  if (row == std::end(kStepRows)) return "unknown step '" + keyword + "'";
  const std::vector<std::string> args(tokens.begin() + 1, tokens.end());
  if (args.size() < row->minArgs || args.size() > row->maxArgs) return countError(*row, args.size());
  // Must come before the parser runs, which both switches on the kind and looks up the keyword by
  // it.
  step.kind = row->kind;
  return StepParser(step, args, vocabulary).run();
}

ParseResult failure(int line, std::string error) {
  ParseResult result;
  result.line = line;
  result.error = std::move(error);
  return result;
}

}  // namespace

// Writes the selector back in script form. Index 1 is left out, so "knob:Mix#1" comes back as
// "knob:Mix", which parses to the same selector.
std::string Selector::text() const {
  switch (kind) {
    case Kind::Knob: {
      std::string knob = "knob:" + name;
      if (index != 1) knob.append("#").append(std::to_string(index));
      return knob;
    }
    case Kind::Id:
      return "id:" + name;
    case Kind::Param:
      return "param:" + name;
    case Kind::Button:
      return "button:" + name;
  }
  return {};
}

// A range test on the enum, so the kinds between Click and Menu must be exactly the input steps. A
// new kind placed between them would count as input.
bool Step::isInput() const { return kind >= Kind::Click && kind <= Kind::Menu; }

// Splits on spaces and tabs outside quotes. Quotes may start inside a word and are dropped: type
// "a b"c gives the tokens type and "a bc". There is no escape for a quote character. On failure
// the tokens gathered so far remain in the list.
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  tokens.clear();
  std::string token;
  bool inQuotes = false;
  bool quoted = false;
  for (const char c : line) {
    if (inQuotes) {
      if (c == '"')
        inQuotes = false;
      else
        token += c;
    } else if (c == ' ' || c == '\t') {
      // The quoted flag lets "" through as an empty token, while a run of blanks, with no quotes
      // seen, adds nothing.
      if (!token.empty() || quoted) tokens.push_back(std::move(token));
      // A moved-from string has an unspecified value, so it must be cleared before it is reused.
      token.clear();
      quoted = false;
    } else if (c == '"') {
      inQuotes = true;
      quoted = true;
    } else if (c == '#' && token.empty() && !quoted) {
      // A '#' starts a comment at the beginning of a word and is an ordinary character elsewhere,
      // which keeps "knob:Mix#2" whole.
      break;
    } else {
      token += c;
    }
  }
  if (inQuotes) {
    error = "unterminated quote";
    return false;
  }
  // The last word has no blank after it and would be lost without this push.
  if (!token.empty() || quoted) tokens.push_back(std::move(token));
  return true;
}

// Splits at '+', takes the last piece as the key and the ones before it as modifiers.
// "Cmd+Shift+S" gives cmd, shift and the key "s". The order of the modifiers does not matter and a
// repeated one changes nothing, but "s+cmd" fails because s is not a modifier.
bool parseKeyCombo(const std::string& text, KeyCombo& combo) {
  std::vector<std::string> pieces;
  std::string piece;
  // The added '+' ends the last piece, so it needs no handling after the loop.
  for (char c : text + '+') {
    if (c != '+') {
      // ASCII letters alone are lowered; bytes of multi-byte characters pass through unchanged.
      piece += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      continue;
    }
    // Empty pieces are dropped, so a doubled '+' acts as a single one.
    if (!piece.empty()) pieces.push_back(std::move(piece));
    piece.clear();
  }
  if (pieces.empty()) return false;

  KeyCombo parsed;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    const std::string& modifier = pieces[i];
    if (modifier == "cmd")
      parsed.cmd = true;
    else if (modifier == "ctrl")
      parsed.ctrl = true;
    else if (modifier == "shift")
      parsed.shift = true;
    else if (modifier == "alt")
      parsed.alt = true;
    else
      return false;
  }

  static constexpr std::string_view kNamedKeys[] = {"escape", "return", "tab",   "up",
                                                    "down",   "left",   "right", "backspace"};
  const std::string& key = pieces.back();
  // Bytes that do not continue a character are counted, so a two-byte letter such as é is one key.
  // Longer names must be in the list above.
  const auto codePoints = std::count_if(key.begin(), key.end(), [](char c) { return !isContinuation(c); });
  if (codePoints != 1 && std::find(std::begin(kNamedKeys), std::end(kNamedKeys), key) == std::end(kNamedKeys))
    return false;
  parsed.key = key;
  // Assigned at the very end, so a rejected text leaves the caller's combination as it was.
  combo = parsed;
  return true;
}

// Blank lines and comment lines yield no step but still count, so error lines match the script as
// an editor shows it. An empty script succeeds with no steps.
ParseResult parse(const std::string& text, const Vocabulary& vocabulary) {
  ParseResult result;
  std::size_t position = 0;
  for (int lineNumber = 1;; ++lineNumber) {
    const std::size_t end = text.find('\n', position);
    const std::string_view raw =
        std::string_view(text).substr(position, end == std::string::npos ? std::string::npos : end - position);
    const std::string line(trim(raw));
    if (!line.empty() && line.front() != '#') {
      Step step;
      const std::string error = parseStep(line, vocabulary, step);
      // Returns a new result without the steps parsed so far.
      if (!error.empty()) return failure(lineNumber, error);
      step.line = lineNumber;
      step.text = line;
      result.steps.push_back(std::move(step));
    }
    // Tested after the line has been handled, so a last line without a newline is parsed too.
    if (end == std::string::npos) break;
    position = end + 1;
  }

  // The guard is needed because end() - 1 does not exist for an empty list.
  if (!result.steps.empty()) {
    const auto quit = std::find_if(result.steps.begin(), result.steps.end() - 1,
                                   [](const Step& step) { return step.kind == Step::Kind::Quit; });
    if (quit != result.steps.end() - 1) return failure(quit->line, "quit must be the last step");
  }
  result.ok = true;
  return result;
}

}  // namespace qhui
