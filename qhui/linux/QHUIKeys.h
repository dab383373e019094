#pragma once
// The key presses a script's key and type steps make, as the window would deliver them from a
// US keyboard: letters, digits and space carry their virtual key; the shifted symbols and
// upper-case letters (non-ASCII included) carry Shift; a Ctrl chord types no text.

#include <optional>
#include <string>

#include "platform/igraphics/core/IInput.h"
#include "qhui/QHUIScript.h"

namespace qhui {

// The press of a key combo ("cmd" acts as Ctrl); nothing when its key is not one character of
// valid UTF-8 and not a named key.
std::optional<iplug::igraphics::IKeyPress> keyPressFor(const KeyCombo& combo);

// The press that types one character (a grapheme cluster).
iplug::igraphics::IKeyPress typedPress(const std::string& character);

}  // namespace qhui
