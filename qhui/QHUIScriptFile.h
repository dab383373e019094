#pragma once
// Reading a script from outside the process: a regular file or a pipe (as QHUI_SCRIPT=<(...)
// gives), never a device, folder or anything large enough to stall or exhaust the app.

#include <cstddef>
#include <filesystem>
#include <string>

namespace qhui {

inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// False when the path is not a regular file or a pipe, cannot be read, holds more than
// kMaxScriptBytes, or is a pipe that ends before its first byte (no writer) or whose writer
// sends nothing for a second; why then says so in the words the app's other file readers use:
// "no such file", "permission denied", "cannot be opened", "not a regular file", "too large" or
// "cannot be read". text is changed only on success.
bool readScriptFile(const std::filesystem::path& path, std::string& text, std::string& why);

}  // namespace qhui
