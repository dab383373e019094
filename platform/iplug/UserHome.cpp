/*
 * Decides whether HOME can hold the user's files and makes folders below it. JudgeHome sorts a
 * value into a status, and UsableHome runs it on the current environment and passes the string on
 * only for kUsable. CreateFoldersBelow does not judge home again, so callers start from a usable
 * one.
 */
#include "platform/iplug/UserHome.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace iplug {
namespace {
// The process umask still applies: under 077 a new folder ends up 0700.
constexpr mode_t kFolderMode = 0755;
}  // namespace

HomeStatus JudgeHome(const char* home) {
  if (!home) return HomeStatus::kUnset;
  if (!*home) return HomeStatus::kEmpty;
  if (*home != '/') return HomeStatus::kRelative;
  struct stat info {};
  // stat follows links, so a link to a folder is usable. A plain file midway in the path gives
  // ENOTDIR and counts as missing.
  if (::stat(home, &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? HomeStatus::kMissing : HomeStatus::kUnreachable;
  return S_ISDIR(info.st_mode) ? HomeStatus::kUsable : HomeStatus::kNotFolder;
}

const char* DescribeHome(HomeStatus status) {
  switch (status) {
    case HomeStatus::kUsable:
      return "is a folder";
    case HomeStatus::kUnset:
      return "HOME is not set";
    case HomeStatus::kEmpty:
      return "HOME is empty";
    case HomeStatus::kRelative:
      return "is not an absolute path";
    case HomeStatus::kMissing:
      return "does not exist";
    case HomeStatus::kNotFolder:
      return "is not a folder";
    case HomeStatus::kUnreachable:
      return "cannot be reached";
  }
  return "cannot be used";
}

std::optional<std::string> UsableHome() {
  const char* home = std::getenv("HOME");
  if (JudgeHome(home) != HomeStatus::kUsable) return std::nullopt;
  return std::string(home);
}

bool CreateFoldersBelow(const std::string& home, const std::string& below, std::error_code& error) {
  namespace fs = std::filesystem;
  fs::path folder = home;
  // relative_path drops a leading slash; appending "/" would replace home.
  for (const fs::path& part : fs::path(below).relative_path()) {
    folder /= part;
    // mkdir rather than create_directories: a missing home must fail here, not be made.
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
      error = std::error_code(errno, std::generic_category());
      return false;
    }
  }
  // EEXIST also comes from a plain file of that name, so the final path is checked.
  if (!fs::is_directory(folder, error)) {
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

}  // namespace iplug
