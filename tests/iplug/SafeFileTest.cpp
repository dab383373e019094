#include "platform/iplug/SafeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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
