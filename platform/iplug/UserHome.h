#pragma once
#include <optional>
#include <string>
#include <system_error>

namespace iplug {

// Where the app may keep the user's files (settings, presets): below HOME, and only when HOME is
// an absolute path to an existing directory. A system user's HOME such as "/nonexistent" must not
// be created, nor may a relative or empty one put files into the working directory; then nothing
// is saved anywhere. Any thread; reads the environment each time.

enum class HomeStatus {
  kUsable,
  kUnset,
  kEmpty,
  kRelative,     // not an absolute path
  kMissing,      // nothing at that path
  kNotFolder,    // a file or anything else but a directory
  kUnreachable,  // cannot be looked at (a folder on the way is not searchable)
};

// How HOME's value (null when unset) fares by that rule.
HomeStatus JudgeHome(const char* home);

// A short phrase for messages that follows HOME's value, e.g. "is not an absolute path"; for
// kUnset and kEmpty it stands alone ("HOME is not set").
const char* DescribeHome(HomeStatus status);

// HOME's value when it is usable, else nothing.
std::optional<std::string> UsableHome();

// Creates the folders of `below` (a relative path such as "Library/Application Support/Vantrel")
// inside the existing folder home, one level at a time and never home itself. True when the
// whole path is a directory afterwards; otherwise false with the reason in error.
bool CreateFoldersBelow(const std::string& home, const std::string& below, std::error_code& error);

}  // namespace iplug
