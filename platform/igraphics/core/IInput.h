#pragma once

#include <cstdint>
#include <string>

namespace iplug::igraphics {

// Modifier state of a pointer event. touchID is 0 for the mouse and a distinct non-zero
// identifier for each finger.
struct IMouseMod {
  bool L = false, R = false, S = false, C = false, A = false;
  uint64_t touchID = 0;

  IMouseMod() = default;
  IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false, uint64_t touch = 0)
      : L(l), R(r), S(s), C(c), A(a), touchID(touch) {}
};

// Virtual key codes of the keys the UI layer itself interprets. Letters and digits use their
// upper-case ASCII codes.
enum EVirtualKey {
  kVK_NONE = 0,
  kVK_BACK = 0x08,
  kVK_TAB = 0x09,
  kVK_RETURN = 0x0D,
  kVK_ESCAPE = 0x1B,
  kVK_SPACE = 0x20,
  kVK_PRIOR = 0x21,  // page up
  kVK_NEXT = 0x22,   // page down
  kVK_END = 0x23,
  kVK_HOME = 0x24,
  kVK_LEFT = 0x25,
  kVK_UP = 0x26,
  kVK_RIGHT = 0x27,
  kVK_DOWN = 0x28,
  kVK_DELETE = 0x2E
};

// A key press: its virtual key, the UTF-8 text it types (empty for keys that type nothing)
// and the modifiers.
struct IKeyPress {
  int VK = kVK_NONE;
  std::string utf8;
  bool S = false, C = false, A = false;
  // Sent again by the system's auto-repeat while the key is held.
  bool isRepeat = false;

  IKeyPress() = default;
  IKeyPress(int vk, std::string text = {}, bool s = false, bool c = false, bool a = false)
      : VK(vk), utf8(std::move(text)), S(s), C(c), A(a) {}
};

}  // namespace iplug::igraphics
