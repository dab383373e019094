#pragma once
#include <functional>
#include <string>

namespace iplug::igraphics {

// Shortens text until it fits maxWidth as measured: whole characters are dropped from the end
// and "..." is put in their place; a text down to its first character is shown as that
// character alone. A multi-byte UTF-8 character is never split.
std::string FitWithEllipsis(const std::string& text, float maxWidth,
                            const std::function<float(const std::string&)>& measure);

}  // namespace iplug::igraphics
