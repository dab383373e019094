#include "platform/iplug/SafeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/FileSystemKit.h"

namespace {

using iplug::FileReadStatus;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;
namespace fs = std::filesystem;

constexpr size_t kCap = 1000;
constexpr auto kPromptly = std::chrono::seconds(2);

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

bool NoTemporaryFileIn(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().string().ends_with(iplug::kWritingSuffix)) return false;
  return !ec;
}

TEST(SafeFileRead, TakesRegularFilesUpToTheCapAndRefusesEverythingElse) {
  TempFolder dir;
  WriteBytes(dir / "small", Pattern(10));
  WriteBytes(dir / "exact", Pattern(kCap));
  WriteBytes(dir / "over", Pattern(kCap + 1));
  WriteBytes(dir / "empty", {});
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "small", dir / "link-to-small");
  fs::create_symlink(dir / "nowhere", dir / "dangling-link");
  // Sparse, so that it costs nothing to make: refused from its size, not read.
  WriteBytes(dir / "huge", {});
  fs::resize_file(dir / "huge", 200u << 20);

  const struct {
    const char* name;
    FileReadStatus status;
    size_t size;
  } cases[] = {
      {"small", FileReadStatus::kOk, 10},
      {"exact", FileReadStatus::kOk, kCap},
      {"link-to-small", FileReadStatus::kOk, 10},
      {"empty", FileReadStatus::kOk, 0},
      {"over", FileReadStatus::kTooLarge, 0},
      {"huge", FileReadStatus::kTooLarge, 0},
      {"folder", FileReadStatus::kNotRegularFile, 0},
      {"missing", FileReadStatus::kMissing, 0},
      {"dangling-link", FileReadStatus::kMissing, 0},
      {"small/below", FileReadStatus::kMissing, 0},
  };
  for (const auto& c : cases) {
    const iplug::FileReadResult result = iplug::ReadRegularFile(dir / c.name, kCap);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.bytes.size(), c.size) << c.name;
    if (c.status == FileReadStatus::kOk) {
      EXPECT_EQ(result.bytes, ReadBytes(dir / c.name)) << c.name;
    }
  }
}

TEST(SafeFileRead, AFifoOrALinkToOneIsRefusedAtOnce) {
  TempFolder dir;
  ASSERT_TRUE(test_support::MakeFifo(dir / "fifo"));
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  for (const char* name : {"fifo", "link-to-fifo"}) {
    iplug::FileReadResult result;
    EXPECT_TRUE(test_support::FinishesWithin(
        kPromptly, [&] { result = iplug::ReadRegularFile(dir / name, kCap); }, dir / "fifo"))
        << name;
    EXPECT_EQ(result.status, FileReadStatus::kNotRegularFile) << name;
  }
}

TEST(SafeFileRead, AFileTheUserCannotReadIsRefused) {
  TempFolder dir;
  WriteBytes(dir / "private", Pattern(10));
  ::chmod((dir / "private").c_str(), 0600);
  EXPECT_TRUE(test_support::RunAsOrdinaryUser(
      [&] { return iplug::ReadRegularFile(dir / "private", kCap).status == FileReadStatus::kNoPermission; }));
}

TEST(SafeFileWrite, WritesTheBytesAndReplacesAnOldFileLeavingNoTemporaryFile) {
  TempFolder dir;
  const std::string target = dir / "a.bin";
  for (const size_t size : {340u, 12u}) {  // a new file, then a shorter one over it
    const std::vector<uint8_t> bytes = Pattern(size);
    ASSERT_TRUE(iplug::ReplaceFileAtomically(target, bytes.data(), bytes.size()));
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_TRUE(NoTemporaryFileIn(dir.path()));
  }
}

mode_t PermissionsOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// A private file must not become readable by others through being saved.
TEST(SafeFileWrite, AReplacedFileKeepsItsPermissionBits) {
  TempFolder dir;
  const std::vector<uint8_t> fresh = Pattern(20);
  const struct {
    const char* name;
    mode_t mode;
  } cases[] = {{"private", 0600}, {"group", 0640}, {"read-only", 0444}, {"program", 0755}};
  for (const auto& [name, mode] : cases) {
    const fs::path target = dir.path() / name;
    WriteBytes(target, Pattern(5));
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(iplug::ReplaceFileAtomically(target, fresh.data(), fresh.size())) << std::oct << mode;
    EXPECT_EQ(ReadBytes(target), fresh);
    EXPECT_EQ(PermissionsOf(target), mode) << std::oct << mode;
  }
}

// A link where the file goes is replaced by the file; what it pointed at is left alone.
TEST(SafeFileWrite, ALinkAtThePathIsReplacedNotWrittenThrough) {
  TempFolder dir;
  const std::vector<uint8_t> other = Pattern(30), fresh = Pattern(20);
  WriteBytes(dir / "other", other);
  fs::create_symlink(dir / "other", dir / "a.bin");
  ASSERT_TRUE(iplug::ReplaceFileAtomically(dir / "a.bin", fresh.data(), fresh.size()));
  EXPECT_FALSE(fs::is_symlink(dir / "a.bin"));
  EXPECT_EQ(ReadBytes(dir / "a.bin"), fresh);
  EXPECT_EQ(ReadBytes(dir / "other"), other);
}

// The user's own link (a file kept with their dotfiles): it stays, and the file at the end of
// its chain gets the bytes, saved safely beside itself with its permission bits.
TEST(SafeFileWrite, ALinkedFileIsSavedWhereTheLinkLeads) {
  TempFolder dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "dotfiles" / "app");
  fs::create_directory(root / "config");
  const fs::path kept = root / "dotfiles" / "app" / "settings.ini";
  WriteBytes(kept, Pattern(5));
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  // config/settings.ini -> ../dotfiles/current.ini (relative) -> dotfiles/app/settings.ini
  fs::create_symlink(kept, root / "dotfiles" / "current.ini");
  fs::create_symlink("../dotfiles/current.ini", root / "config" / "settings.ini");
  const std::vector<uint8_t> fresh = Pattern(20);
  std::error_code error;
  ASSERT_TRUE(iplug::ReplaceLinkedFileAtomically(root / "config" / "settings.ini", fresh.data(), fresh.size(), &error))
      << error.message();
  EXPECT_EQ(ReadBytes(kept), fresh);
  EXPECT_EQ(PermissionsOf(kept), 0600u);
  EXPECT_EQ(fs::read_symlink(root / "config" / "settings.ini"), "../dotfiles/current.ini");
  EXPECT_TRUE(fs::is_symlink(root / "dotfiles" / "current.ini"));
  EXPECT_TRUE(NoTemporaryFileIn(root / "dotfiles" / "app"));
  EXPECT_TRUE(NoTemporaryFileIn(root / "config"));

  // A link to a file not made yet makes it there; a loop of links fails and changes nothing.
  fs::create_symlink(root / "dotfiles" / "later.ini", root / "config" / "later.ini");
  EXPECT_TRUE(iplug::ReplaceLinkedFileAtomically(root / "config" / "later.ini", fresh.data(), fresh.size()));
  EXPECT_EQ(ReadBytes(root / "dotfiles" / "later.ini"), fresh);
  fs::create_symlink(root / "loop-b", root / "loop-a");
  fs::create_symlink(root / "loop-a", root / "loop-b");
  EXPECT_FALSE(iplug::ReplaceLinkedFileAtomically(root / "loop-a", fresh.data(), fresh.size(), &error));
  EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
  EXPECT_TRUE(fs::is_symlink(root / "loop-a"));
}

// Every failure keeps the old content whole and cleans up after itself.
TEST(SafeFileWrite, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile) {
  TempFolder dir;
  const std::vector<uint8_t> old = Pattern(340), fresh = Pattern(20);

  // Onto a folder: the rename fails after the temporary file was written.
  fs::create_directory(dir / "folder.bin");
  EXPECT_FALSE(iplug::ReplaceFileAtomically(dir / "folder.bin", fresh.data(), fresh.size()));
  EXPECT_TRUE(fs::is_directory(dir / "folder.bin"));
  EXPECT_TRUE(NoTemporaryFileIn(dir.path()));

  // Into a folder the user may not write to.
  fs::create_directory(dir / "locked");
  const std::string lockedTarget = (dir.path() / "locked" / "a.bin").string();
  WriteBytes(lockedTarget, old);
  ::chmod((dir / "locked").c_str(), 0555);
  EXPECT_TRUE(test_support::RunAsOrdinaryUser(
      [&] { return !iplug::ReplaceFileAtomically(lockedTarget, fresh.data(), fresh.size()); }));
  EXPECT_EQ(ReadBytes(lockedTarget), old);
  EXPECT_TRUE(NoTemporaryFileIn(dir.path() / "locked"));
}

// What a save used to write through, or hang on, when planted at its fixed temporary name; and
// the same things under a name of the new pattern, which the clean-up must leave alone.
TEST(SafeFileWrite, NothingPlantedAtATemporaryNameRedirectsOrStallsTheSave) {
  const std::string planted[] = {std::string("a.bin") + iplug::kWritingSuffix, ".tl-aaaaaaaaaaaa.writing"};
  for (const std::string& name : planted) {
    for (const char* kind : {"link", "fifo", "folder"}) {
      TempFolder dir;
      const std::vector<uint8_t> other = Pattern(30), fresh = Pattern(20);
      WriteBytes(dir / "other", other);
      const std::string at = dir / name;
      if (kind == std::string("link")) fs::create_symlink(dir / "other", at);
      if (kind == std::string("fifo")) test_support::MakeFifo(at);
      if (kind == std::string("folder")) fs::create_directory(at);
      ASSERT_TRUE(fs::exists(fs::symlink_status(at))) << name << " " << kind;
      bool saved = false;
      EXPECT_TRUE(test_support::FinishesWithin(
          kPromptly, [&] { saved = iplug::ReplaceFileAtomically(dir / "a.bin", fresh.data(), fresh.size()); },
          kind == std::string("fifo") ? at : dir / "no-fifo"))
          << name << " " << kind;
      EXPECT_TRUE(saved) << name << " " << kind;
      EXPECT_EQ(ReadBytes(dir / "a.bin"), fresh) << name << " " << kind;
      EXPECT_EQ(ReadBytes(dir / "other"), other) << name << " " << kind;
      EXPECT_TRUE(fs::exists(fs::symlink_status(at))) << name << " " << kind;
    }
  }
}

TEST(SafeFileWrite, TheTemporaryNameStaysShortForTheLongestTargetName) {
  TempFolder dir;
  constexpr size_t kLongestName = 255;
  const std::string target = dir / std::string(kLongestName, 'n');
  const std::vector<uint8_t> fresh = Pattern(20);
  std::error_code error;
  EXPECT_TRUE(iplug::ReplaceFileAtomically(target, fresh.data(), fresh.size(), &error)) << error.message();
  EXPECT_EQ(ReadBytes(target), fresh);
}

// A save killed half-way leaves its temporary file; the next save in that folder removes it, but
// never one that a live save still holds.
TEST(SafeFileWrite, TheNextSaveRemovesTemporaryFilesLeftByACrash) {
  TempFolder dir;
  const std::string stale = dir / ".tl-stale0000000.writing";
  const std::string live = dir / ".tl-live00000000.writing";
  WriteBytes(stale, Pattern(7));
  WriteBytes(live, Pattern(7));
  WriteBytes(dir / "notes.writing", Pattern(7));  // not of our pattern
  const int holder = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const std::vector<uint8_t> fresh = Pattern(20);
  ASSERT_TRUE(iplug::ReplaceFileAtomically(dir / "a.bin", fresh.data(), fresh.size()));
  ::close(holder);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(dir / "notes.writing"));
}

TEST(SafeFileWrite, AFailedSaveSaysWhy) {
  TempFolder dir;
  const std::vector<uint8_t> fresh = Pattern(20);
  std::error_code error;
  EXPECT_FALSE(iplug::ReplaceFileAtomically(dir / "missing/a.bin", fresh.data(), fresh.size(), &error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  fs::create_directory(dir / "folder.bin");
  EXPECT_FALSE(iplug::ReplaceFileAtomically(dir / "folder.bin", fresh.data(), fresh.size(), &error));
  EXPECT_EQ(error, std::errc::is_a_directory);
}

}  // namespace
