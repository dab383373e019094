#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace iplug {

// Bytes from outside (a line of settings.ini, a path, a device or port name) made safe to echo on
// a terminal: control characters, DEL and whatever is not valid UTF-8 become \xNN (so no escape
// sequence reaches the terminal and a NUL cuts nothing), and the text is cut after maxChars
// characters, with "..." to show it was.
std::string PrintableText(std::string_view bytes, std::size_t maxChars = std::string_view::npos);

// The same between double quotes, with `"` and `\` inside escaped by a backslash, so that the text
// cannot seem to end early or to hold an escape it does not.
std::string QuotedPrintableText(std::string_view bytes, std::size_t maxChars = std::string_view::npos);

}  // namespace iplug
