/*
 * Checks how a home folder path is judged and how folders are made below it, using real files,
 * links and permission bits in a temporary folder. JudgeHome is handed the path and returns a
 * reason, while UsableHome takes no argument and must agree with it for the same value.
 * CreateFoldersBelow is then run on a good home, a missing one, one blocked by a file and one
 * without write permission.
 */
#include "platform/iplug/UserHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/FileSystemKit.h"

namespace {

using iplug::HomeStatus;
using test_support::ScopedHome;
using test_support::TempFolder;
namespace fs = std::filesystem;

// Has to stay relative: the path operator / drops its left side when the right side is absolute,
// so a leading slash would point the checks outside the temporary folder.
constexpr const char* kBelow = "Library/Application Support/Vantrel";

TEST(UserHome, OnlyAnAbsolutePathToAnExistingFolderIsUsed) {
  TempFolder dir;
  std::ofstream(dir / "a-file") << "x";
  fs::create_directory(dir / "home");
  fs::create_symlink(dir / "home", dir / "link-to-home");
  const struct {
    std::optional<std::string> home;
    HomeStatus status;
  } cases[] = {
      {dir / "home", HomeStatus::kUsable},          {dir / "link-to-home", HomeStatus::kUsable},
      {std::nullopt, HomeStatus::kUnset},           {"", HomeStatus::kEmpty},
      {"relative/home", HomeStatus::kRelative},     {".", HomeStatus::kRelative},
      {"/nonexistent/dir", HomeStatus::kMissing},   {dir / "a-file", HomeStatus::kNotFolder},
      {dir / "a-file/below", HomeStatus::kMissing},
  };
  for (const auto& c : cases) {
    const std::string shown = c.home.value_or("(unset)");
    EXPECT_EQ(iplug::JudgeHome(c.home ? c.home->c_str() : nullptr), c.status) << shown;
    ScopedHome scoped(c.home);
    // A usable home comes back exactly as given, so link-to-home is expected as the link's own
    // path, not as the folder it leads to.
    EXPECT_EQ(iplug::UsableHome(), c.status == HomeStatus::kUsable ? c.home : std::nullopt) << shown;
  }
}

TEST(UserHome, FoldersAreMadeBelowHomeButNeverHomeItself) {
  TempFolder dir;
  std::error_code error;

  // A usable home gets the whole path, and a second call finds it in place.
  fs::create_directory(dir / "home");
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(iplug::CreateFoldersBelow(dir / "home", kBelow, error)) << error.message();
    EXPECT_TRUE(fs::is_directory(dir.path() / "home" / kBelow));
  }

  // A missing home stays missing, even for root, who could make it.
  EXPECT_FALSE(iplug::CreateFoldersBelow(dir / "missing", kBelow, error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(dir / "missing"));

  // A file in the way is reported, not replaced.
  fs::create_directories(dir.path() / "home2" / "Library");
  // Blocks the second of the three levels in kBelow: Library can be entered, but nothing can be
  // made below a regular file.
  std::ofstream(dir.path() / "home2" / "Library" / "Application Support") << "x";
  EXPECT_FALSE(iplug::CreateFoldersBelow(dir / "home2", kBelow, error));
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "home2" / "Library" / "Application Support"));
}

TEST(UserHome, AReadOnlyHomeIsUsedButNothingIsMadeInIt) {
  TempFolder dir;
  fs::create_directory(dir / "read-only");
  ::chmod((dir / "read-only").c_str(), 0555);
  EXPECT_EQ(iplug::JudgeHome((dir / "read-only").c_str()), HomeStatus::kUsable);
  // Root passes over permission bits, so mode 0555 refuses the write only for an ordinary user.
  EXPECT_TRUE(test_support::RunAsOrdinaryUser([&] {
    std::error_code error;
    return !iplug::CreateFoldersBelow(dir / "read-only", kBelow, error) && error == std::errc::permission_denied;
  }));
  EXPECT_TRUE(fs::is_empty(dir / "read-only"));
}

}  // namespace
