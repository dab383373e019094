// A seeded fuzz loop over the script parser: mutated scripts must keep every invariant of
// ScriptOracle.h, generated valid scripts must parse to what was generated and print back to
// equal steps, and numbers and integers must agree with independent oracles.

#include <gtest/gtest.h>

#include <regex.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/qhui/ScriptOracle.h"

namespace {

using qhui::Step;

// A POSIX extended regular expression over the whole text: an oracle written independently of
// the parser's own scanning.
class WholeMatch {
 public:
  // The object adds no anchors, so each pattern has to bring its own ^ and $ to cover the whole
  // text. REG_NOSUB is enough because only a yes or no is needed.
  explicit WholeMatch(const char* pattern) { regcomp(&mRegex, pattern, REG_EXTENDED | REG_NOSUB); }
  ~WholeMatch() { regfree(&mRegex); }
  // regex_t owns memory that regfree releases, so a copy would release it twice.
  WholeMatch(const WholeMatch&) = delete;
  WholeMatch& operator=(const WholeMatch&) = delete;

  // regexec stops at the first NUL byte. The token alphabets used here contain none, so nothing
  // goes unmatched.
  bool operator()(const std::string& text) const { return regexec(&mRegex, text.c_str(), 0, nullptr, 0) == 0; }

 private:
  regex_t mRegex;
};

// Together the seeds use every step keyword, so mutation starts near each branch of the grammar.
// The last one adds a comment, a blank line, indentation and a carriage return before the newline.
const char* const kSeeds[] = {
    "wait 0.5\nmark \"a b\"\nopen back\nclose flavor-gate\nclick knob:CUTOFF#2\n",
    "dblclick id:tl-preset\nrclick param:PEAK\ndrag knob:CUTOFF 0 -40 steps=5 idle=1\nwheel knob:PEAK 1.5\n",
    "key cmd+shift+z\ntype \"hello world\"\nmenu \"Save preset...\"\nsnapshot\n",
    "expect-param CUTOFF == 0.5\nexpect-param PEAK changed\nexpect-gesture\nexpect-no-gesture\n",
    "expect-text id:tl-name abc\nexpect-visible button:Save\nexpect-hidden knob:X\nexpect-responsive 50\n",
    "shot front.1\n# comment\n\n  quit  \r\n",
};

// The NUL needs the count form, since a plain literal would end at it and give an empty string.
// \x80 and \xFF are not valid UTF-8 alone, while \xC3\xA9 is one valid two-byte character.
const std::string kSpecials[] = {
    std::string(1, '\0'), "\"", "#",     "+", "=", "\n", "\r", " ",      "\t",  "\x80", "\xFF",
    "\xC3\xA9",           ":",  "knob:", "e", ".", "-",  "1",  "quit\n", "\"\""};

// Takes a copy and applies one to six edits, each to the result of the one before.
std::string mutate(std::string text, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < edits; ++i) {
    // The position can equal the size, which lets insertions append. Erasing and overwriting need
    // an existing character, so those cases check at again and otherwise do nothing.
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 5) {
      case 0:
        text.insert(at, kSpecials[random() % std::size(kSpecials)]);
        break;
      case 1:
        if (at < text.size()) text.erase(at, 1 + random() % 4);
        break;
      case 2:
        if (at < text.size()) text[at] = static_cast<char>(random() % 256);
        break;
      case 3:
        // Repeats a piece of up to 11 characters of the text itself. A start equal to the size is
        // allowed and gives an empty piece.
        text.insert(at, text.substr(random() % (text.size() + 1), random() % 12));
        break;
      default:
        text.insert(at, 1, static_cast<char>(random() % 256));
        break;
    }
  }
  return text;
}

// The given tokens, then 3000 seeded random ones of 1 to maxLength characters from alphabet.
std::vector<std::string> withRandomTokens(std::vector<std::string> tokens, const std::string& alphabet,
                                          std::size_t maxLength, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, and plain % is used instead of a
  // library distribution, so the same tokens return on every run.
  std::mt19937 random(seed);
  for (int i = 0; i < 3000; ++i) {
    std::string token;
    for (std::size_t n = 1 + random() % maxLength; n > 0; --n) token += alphabet[random() % alphabet.size()];
    tokens.push_back(token);
  }
  return tokens;
}

TEST(ScriptFuzz, MutatedScriptsKeepEveryInvariant) {
  std::mt19937 random(20261217);
  for (int i = 0; i < 4000; ++i) {
    const std::string text = mutate(kSeeds[random() % std::size(kSeeds)], random);
    const std::string problem = test_qhui::checkParse(text);
    // PrintToString escapes control bytes, so a failing input can be read and copied from the
    // message.
    ASSERT_EQ(problem, "") << "input: " << testing::PrintToString(text);
    // Each line of the script also goes whole to the key-combo check, which feeds it far stranger
    // text than real combos.
    for (const std::string& line : test_qhui::splitLines(text))
      ASSERT_EQ(test_qhui::checkKeyCombo(line), "") << testing::PrintToString(line);
  }
}

TEST(ScriptFuzz, HostileInputsAreSafe) {
  // An even number of quotes; the next input adds one more to make the count odd.
  const std::string longLine(200000, '"');
  const std::string inputs[] = {
      std::string(1000, '\0'),
      longLine,
      longLine + "\"",
      std::string(100000, '\n'),
      [] {
        std::string many;
        // Only multiples of 10 become clicks, so 100000 lines hold 10000 steps.
        for (int i = 0; i < 100000; ++i) many += i % 10 ? "# note\n" : "click knob:CUTOFF\n";
        return many;
      }(),
      "mark " + std::string(100000, '\xC3'),
      std::string(50000, '+') + "a",
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(test_qhui::checkParse(input), "");
    EXPECT_EQ(test_qhui::checkKeyCombo(input), "");
  }
  // Index 4 is the script built by the lambda. An input inserted before it would shift this index.
  EXPECT_EQ(qhui::parse(inputs[4], test_qhui::kFuzzVocabulary).steps.size(), 10000u);
}

// Numbers: the token is accepted exactly when it has the decimal form and converts in the C
// locale to a finite value (an underflow included), and then it has strtod's value.
TEST(ScriptFuzz, NumbersAgreeWithStrtod) {
  // Accepts "5." and ".5" but not a lone ".". It also turns away 0x10, inf and nan, which strtod
  // alone would convert.
  const WholeMatch form("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$");
  const std::vector<std::string> tokens =
      withRandomTokens({"5.", ".5", "+.5e-3", "1e308", "1e309", "1e-400", "-0", "0x10", "inf", "nan", "1,5", " 1", "1e",
                        "e1", ".", "+", "00012", "4.9e-324"},
                       "0123456789+-.eE x,", 10, 7);
  for (const std::string& token : tokens) {
    if (token.find(' ') != std::string::npos) continue;  // a blank splits the token before numbers are read
    const double expected = std::strtod(token.c_str(), nullptr);
    // 1e309 has the right form but becomes infinite, so it must be refused. 1e-400 becomes 0,
    // which is finite, so it must be accepted.
    const bool accept = form(token) && std::isfinite(expected);
    const auto result = qhui::parse("wheel knob:A " + token, test_qhui::kFuzzVocabulary);
    EXPECT_EQ(result.ok, accept) << token;
    if (result.ok && accept) {
      // Compared exactly, not within a tolerance: the parser has to reach the same double as
      // strtod.
      EXPECT_EQ(result.steps[0].value, expected) << token;
    }
  }
}

TEST(ScriptFuzz, DragStepsAreStrictIntegers) {
  // At most nine digits are allowed, so strtol cannot overflow. The limit counts leading zeros:
  // "0001000" is accepted as 1000, while "0000000001" has ten digits and is refused although its
  // value is 1.
  const WholeMatch form("^[+-]?[0-9]{1,9}$");
  const std::vector<std::string> tokens = withRandomTokens(
      {"1", "1000", "+7", "0001000", "1001", "0", "-5", "0000000001", "1e2"}, "0123456789+- x", 11, 11);
  for (const std::string& token : tokens) {
    if (token.find(' ') != std::string::npos) continue;
    const bool integer = form(token);
    const long value = integer ? std::strtol(token.c_str(), nullptr, 10) : 0;
    const auto result = qhui::parse("drag knob:A 0 0 steps=" + token, test_qhui::kFuzzVocabulary);
    // Form and range must both hold: "+7" passes, "1001", "0" and "-5" fail on range and "1e2"
    // fails on form.
    EXPECT_EQ(result.ok, integer && value >= 1 && value <= 1000) << token;
    if (result.ok) {
      EXPECT_EQ(result.steps[0].steps, value) << token;
    }
  }
}

// Valid scripts from the grammar: each generated step keeps its fields through a parse, and
// printing the parsed steps back and parsing again gives equal steps.
class Generator {
 public:
  explicit Generator(unsigned seed) : mRandom(seed) {}

  Step step() {
    Step s;
    // The remainder is 0 to 20, so this relies on the order of the enum. A kind added to it needs
    // a larger modulus, or some kind would no longer be drawn.
    s.kind = static_cast<Step::Kind>(mRandom() % 21);  // quit is added only at the end
    switch (s.kind) {
      case Step::Kind::Wait:
        // number() can return -40, and a wait takes no negative time.
        s.value = std::fabs(number());
        break;
      case Step::Kind::ExpectResponsive:
        // The added 1 keeps the limit above zero even when number() returns 0.
        s.value = 1.0 + std::fabs(number());
        break;
      case Step::Kind::Mark:
      case Step::Kind::Type:
      case Step::Kind::Menu:
        s.arg = text();
        break;
      case Step::Kind::Open:
      case Step::Kind::Close:
        // The vocabulary must hold at least three surfaces for this index to be valid.
        s.arg = test_qhui::kFuzzVocabulary.surfaces[mRandom() % 3];
        break;
      case Step::Kind::Click:
      case Step::Kind::DblClick:
      case Step::Kind::RClick:
      case Step::Kind::ExpectVisible:
      case Step::Kind::ExpectHidden:
        s.selector = selector();
        break;
      case Step::Kind::Drag:
        s.selector = selector();
        s.dx = number();
        s.dy = number();
        s.steps = 1 + static_cast<int>(mRandom() % 1000);
        s.idle = mRandom() % 2;
        break;
      case Step::Kind::Wheel:
        s.selector = selector();
        s.value = number();
        break;
      case Step::Kind::Key: {
        static const char* const kKeys[] = {"cmd+z", "Shift+TAB", "ctrl+alt+\xC3\xA9", "return", "a", "alt+Left"};
        s.arg = kKeys[mRandom() % std::size(kKeys)];
        break;
      }
      case Step::Kind::ExpectParam:
        s.arg = name();
        s.op = static_cast<Step::Op>(mRandom() % 6);
        // Changed and Unchanged compare with no number. Their value stays 0.0, so that the field
        // still matches after parsing.
        s.hasValue = s.op != Step::Op::Changed && s.op != Step::Op::Unchanged;
        s.value = s.hasValue ? number() : 0.0;
        break;
      case Step::Kind::ExpectText:
        s.selector = selector();
        s.arg = text();
        break;
      case Step::Kind::Shot:
        s.arg = name();
        break;
      // The remaining kinds consist of their keyword alone, so the default fields are already
      // right.
      default:
        break;
    }
    return s;
  }

  // Random blank lines, comments and indentation between the steps.
  std::string decorate(const std::string& line) {
    std::string out;
    // One step in four gets a line before it, either blank or a comment. This moves the line
    // numbers, which is why sameFields() leaves them out.
    if (mRandom() % 4 == 0) out += mRandom() % 2 ? "\n" : "# note " + name() + "\n";
    out += std::string(mRandom() % 3, mRandom() % 2 ? ' ' : '\t') + line;
    // The blank before the # matters: inside a word, as in a#b, it belongs to the text.
    if (mRandom() % 4 == 0) out += " # trailing";
    return out + "\n";
  }

 private:
  double number() {
    // Values such as -0.001 and 2.5e-7 have no exact binary form, so they test that printing loses
    // no digits.
    static const double kValues[] = {0.0, 1.0, -40.0, 0.5, 1e3, 0.25, 12.125, -0.001, 2.5e-7};
    return kValues[mRandom() % std::size(kValues)];
  }

  std::string name() {
    // No blank, quote, # or colon is among these characters, so a name can be printed unquoted as
    // an argument or placed after a selector's prefix.
    static const std::string kChars = "ABCXYZabcxyz019._-";
    std::string s;
    for (std::size_t n = 1 + mRandom() % 8; n > 0; --n) s += kChars[mRandom() % kChars.size()];
    return s;
  }

  std::string text() {
    // The empty text, the leading # and the blanks each force quoting. None contains a quote
    // character, which quoted() would not escape.
    static const char* const kTexts[] = {"hello world", "#hash", "", "a#b", "Save preset...", "caf\xC3\xA9", "x"};
    return mRandom() % 2 ? name() : kTexts[mRandom() % std::size(kTexts)];
  }

  qhui::Selector selector() {
    qhui::Selector s;
    s.kind = static_cast<qhui::Selector::Kind>(mRandom() % 4);
    s.name = name();
    // Only knobs may carry an index, from 1 to 20. Half of them keep the default, so both written
    // forms occur.
    if (s.kind == qhui::Selector::Kind::Knob && mRandom() % 2) s.index = 1 + static_cast<int>(mRandom() % 20);
    return s;
  }

  std::mt19937 mRandom;
};

std::string quoted(const std::string& arg) {
  // An empty argument would vanish without quotes, a leading # would start a comment, and a blank
  // or tab would split the argument in two.
  const bool plain = !arg.empty() && arg.front() != '#' && arg.find_first_of(" \t") == std::string::npos;
  return plain ? arg : "\"" + arg + "\"";
}

std::string printNumber(double value) {
  char text[40];
  // Seventeen significant digits are enough to read back the same double, which the exact
  // comparison of steps depends on. The longest such text is 24 characters and fits.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The script line of a step.
std::string print(const Step& s) {
  // Indexed by Step::Op, as kKeywords is by Step::Kind, so both tables must follow the order of
  // their enums.
  static const char* const kOps[] = {"==", "!=", "<", ">", "changed", "unchanged"};
  const std::string keyword = test_qhui::kKeywords[static_cast<int>(s.kind)];
  const std::string selector = s.selector.text();
  switch (s.kind) {
    case Step::Kind::Wait:
    case Step::Kind::ExpectResponsive:
      return keyword + " " + printNumber(s.value);
    case Step::Kind::Mark:
    case Step::Kind::Type:
    case Step::Kind::Menu:
    case Step::Kind::Open:
    case Step::Kind::Close:
    case Step::Kind::Key:
    case Step::Kind::Shot:
      return keyword + " " + quoted(s.arg);
    case Step::Kind::Click:
    case Step::Kind::DblClick:
    case Step::Kind::RClick:
    case Step::Kind::ExpectVisible:
    case Step::Kind::ExpectHidden:
      return keyword + " " + selector;
    case Step::Kind::Drag:
      // steps and idle are always written out, even when optional in a script, so the round trip
      // does not lean on the parser's defaults.
      return keyword + " " + selector + " " + printNumber(s.dx) + " " + printNumber(s.dy) +
             " steps=" + std::to_string(s.steps) + " idle=" + (s.idle ? "1" : "0");
    case Step::Kind::Wheel:
      return keyword + " " + selector + " " + printNumber(s.value);
    case Step::Kind::ExpectParam:
      return keyword + " " + s.arg + " " + kOps[static_cast<int>(s.op)] +
             (s.hasValue ? " " + printNumber(s.value) : "");
    case Step::Kind::ExpectText:
      return keyword + " " + selector + " " + quoted(s.arg);
    default:
      return keyword;
  }
}

// A generated step has no source text or line number, and reprinting changes both. Copying them
// from b into x cancels them out, and sameSteps() then compares the rest.
bool sameFields(const Step& a, const Step& b) {
  Step x = a;
  x.text = b.text;
  x.line = b.line;
  return test_qhui::sameSteps(x, b);
}

TEST(ScriptFuzz, GeneratedScriptsRoundTrip) {
  Generator generator(42);
  for (int round = 0; round < 300; ++round) {
    // Script lengths cycle from 1 to 12 steps.
    std::vector<Step> steps(1 + round % 12);
    for (Step& step : steps) step = generator.step();
    if (round % 3 == 0) {
      // A fresh Step replaces the generated one, so no selector or argument of the old kind
      // remains to spoil the comparison with the parsed quit.
      steps.back() = Step();
      steps.back().kind = Step::Kind::Quit;
    }
    std::string script;
    for (const Step& step : steps) script += generator.decorate(print(step));

    const qhui::ParseResult parsed = qhui::parse(script, test_qhui::kFuzzVocabulary);
    ASSERT_TRUE(parsed.ok) << parsed.error << "\n" << script;
    // Checked before the loop below, which indexes both lists with the same i.
    ASSERT_EQ(parsed.steps.size(), steps.size());
    std::string printed;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      ASSERT_TRUE(sameFields(steps[i], parsed.steps[i])) << script << "\nstep " << i;
      // Prints the parsed step, not the generated one, and without decoration, so the second parse
      // depends on what the first one kept.
      printed += print(parsed.steps[i]) + "\n";
    }
    const qhui::ParseResult again = qhui::parse(printed, test_qhui::kFuzzVocabulary);
    ASSERT_TRUE(again.ok) << again.error;
    for (std::size_t i = 0; i < steps.size(); ++i) ASSERT_TRUE(sameFields(parsed.steps[i], again.steps[i])) << printed;
    // The decorated script also goes through the general invariants, which otherwise see mutated
    // or hostile text.
    ASSERT_EQ(test_qhui::checkParse(script), "");
  }
}

}  // namespace
