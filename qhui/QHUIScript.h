#pragma once
// The UI-script language: one step per line, parsed whole before anything runs.

#include <string>
#include <vector>

namespace qhui {

struct Selector {
  enum class Kind : int {
    Knob = 0,
    Id = 1,
    Param = 2,
    Button = 3,
  };

  Kind kind = Kind::Knob;
  std::string name;
  int index = 1;  // 1-based ordinal among equally labelled knobs

  // The script form, for messages; a knob's ordinal only when it is not 1.
  std::string text() const;
};

struct Step {
  enum class Kind : int {
    Wait = 0,
    Mark,
    Open,
    Close,
    Click,
    DblClick,
    RClick,
    Drag,
    Wheel,
    Key,
    Type,
    Menu,
    Snapshot,
    ExpectParam,
    ExpectGesture,
    ExpectNoGesture,
    ExpectText,
    ExpectVisible,
    ExpectHidden,
    ExpectResponsive,
    Shot,
    Quit,
  };

  enum class Op : int {
    Eq = 0,
    Ne,
    Lt,
    Gt,
    Changed,
    Unchanged,
  };

  Kind kind = Kind::Wait;
  int line = 0;
  std::string text;  // the trimmed source line
  Selector selector;
  std::string arg;
  double value = 0.0;  // wait seconds, wheel dy, expect-param value, expect-responsive ms
  double dx = 0.0;
  double dy = 0.0;
  int steps = 20;
  bool idle = false;
  Op op = Op::Eq;
  bool hasValue = false;

  // The steps that send input to the editor.
  bool isInput() const;
};

struct KeyCombo {
  bool cmd = false;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  std::string key;  // one lower-cased character or a named key
};

struct ParseResult {
  bool ok = false;
  std::vector<Step> steps;
  int line = 0;  // the failing line
  std::string error;
};

struct Vocabulary {
  std::vector<std::string> surfaces;
};

ParseResult parse(const std::string& text, const Vocabulary& vocabulary);
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error);
// Writes combo only on success.
bool parseKeyCombo(const std::string& text, KeyCombo& combo);

}  // namespace qhui
