#pragma once
#include <SDL.h>

#include <optional>

#include "platform/igraphics/core/IInput.h"

namespace iplug::igraphics {

// What one SDL key-down means to the editor.
struct SdlKeyDown {
  // The key press to deliver; nothing for keys that arrive as text input or belong to a chord
  // the editor does not take.
  std::optional<IKeyPress> press;
  // Whether the text input that comes with this key is dropped: a Ctrl or Super chord types
  // nothing.
  bool dropsText = false;
};

// Shift, Ctrl, Alt, Super and AltGr count as a key's modifiers; the lock keys never do, so a
// chord works the same with Caps Lock or Num Lock on. Printable keys are delivered only in a Ctrl
// chord (as their upper-case letter or digit); Super chords and Ctrl chords with AltGr are not
// delivered, because the key press has no flag for them and they must not act as Ctrl chords.
SdlKeyDown TranslateKeyDown(const SDL_Keysym& keysym);

// The key press typed text becomes (a single ASCII letter also carries its virtual key).
IKeyPress TranslateText(const char* utf8, uint16_t mods);

// Pairs each text input with the key-down before it, whose translation decides whether the
// text is typed.
class SdlKeyInput {
 public:
  std::optional<IKeyPress> OnKeyDown(const SDL_Keysym& keysym);
  std::optional<IKeyPress> OnText(const char* utf8, uint16_t mods);

 private:
  bool mDropText = false;
};

}  // namespace iplug::igraphics
