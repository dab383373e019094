/*
 * Runs the user preset code against a temporary folder: where presets live under HOME, how shown
 * names become file names and stems, which folder entries are listed, and which contents are read,
 * refused or written. Most contents come from PresetBytes, which builds a file of a chosen size
 * and leading tag, so that a case can break one rule and keep the others. HOME and the working
 * folder belong to the whole process, so the test that changes the working folder has to put it
 * back. Permission checks go through RunAsOrdinaryUser, since root can read a file whatever its
 * mode.
 */
#include "plugin/presets/PresetFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tests/plugin/TestPlug.h"
#include "tests/support/FileSystemKit.h"

namespace {

using test_support::ReadBytes;
using test_support::ScopedHome;
using test_support::TempFolder;
using test_support::WriteBytes;
namespace fs = std::filesystem;

// Starts with a slash because it is joined to the home folder with a plain +, which adds no
// separator.
constexpr const char* kFolderUnderHome = "/Library/Application Support/Quill Harbor/Tawny Lark/Presets";

// size bytes: the tag bytes given first (the stored tag by default), then doubles of 0.5.
std::vector<uint8_t> PresetBytes(size_t size, std::vector<uint8_t> head = {0x31, 0x30, 0x4C, 0x54}) {
  // A size of 340 is the 4 tag bytes and 42 doubles. At 339 the last double would have to end at
  // byte 340, so the loop stops after 41 and the last 7 bytes stay zero.
  std::vector<uint8_t> bytes(size, 0);
  for (size_t pos = 4; pos + 8 <= size; pos += 8) {
    const double half = 0.5;
    std::memcpy(bytes.data() + pos, &half, sizeof half);
  }
  // The min keeps sizes below 4 legal: PresetBytes(0) copies nothing and returns an empty vector.
  std::copy_n(head.begin(), std::min(head.size(), size), bytes.begin());
  return bytes;
}

TEST(PresetFolder, LiesUnderHomeAndIsNeitherMadeNorListedWithoutAUsableOne) {
  TempFolder dir;
  fs::create_directory(dir / "home");
  {
    ScopedHome scoped(dir / "home");
    EXPECT_EQ(UserPresetDir(), dir / "home" + kFolderUnderHome);
    EXPECT_TRUE(CreateUserPresetDir());
    EXPECT_TRUE(fs::is_directory(UserPresetDir()));
  }
  std::ofstream(dir / "a-file") << "x";
  // A relative HOME would be taken from the working folder: run in one that must stay empty.
  fs::create_directory(dir / "work");
  // Kept before the switch, as the old folder cannot be asked for afterwards.
  const fs::path workingFolder = fs::current_path();
  fs::current_path(dir / "work");
  // CI runs as root, where a folder under "" would really be made at the root of the disk.
  const bool existedAtRoot = fs::exists("/Library/Application Support/Quill Harbor");
  // nullopt stands for HOME not being set at all, which is a different case from set but empty.
  // The last two are absolute paths that fail because nothing is there, or because a plain file
  // is.
  const std::optional<std::string> unusable[] = {std::nullopt, "", "relative", dir / "missing", dir / "a-file"};
  for (const std::optional<std::string>& home : unusable) {
    ScopedHome scoped(home);
    EXPECT_EQ(UserPresetDir(), "") << home.value_or("(unset)");
    EXPECT_FALSE(CreateUserPresetDir()) << home.value_or("(unset)");
    // The folder name passed here is the empty string, which must list nothing rather than stand
    // for the working folder.
    EXPECT_TRUE(ListPresetFiles(UserPresetDir()).empty());
  }
  // Restored before dir goes out of scope, so the process is not left standing in a folder of this
  // test.
  fs::current_path(workingFolder);
  // Compared with the state seen earlier, not with false, because the machine may already have
  // that folder.
  EXPECT_EQ(fs::exists("/Library/Application Support/Quill Harbor"), existedAtRoot);
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_TRUE(fs::is_empty(dir / "work"));
}

// Letters, digits, blanks, hyphens and underscores pass; each other byte becomes one hyphen. Dots
// count among those, so "../up" turns into "---up" and cannot climb out of the preset folder.
TEST(PresetNames, FileNamesKeepOnlyPlainCharactersAndStemsDropFolderAndExtension) {
  const struct {
    const char* shown;
    const char* fileName;
  } names[] = {
      {"Edited: CREAM - Velvet Ladder", "Edited- CREAM - Velvet Ladder.tlpreset"},
      {"Current settings", "Current settings.tlpreset"},
      {"a/b:c", "a-b-c.tlpreset"},
      {"../up", "---up.tlpreset"},
      {"Caf\xC3\xA9", "Caf--.tlpreset"},  // each byte of a multi-byte character
      {"x_y-1", "x_y-1.tlpreset"},
  };
  for (const auto& n : names) EXPECT_EQ(PresetFileName(n.shown), n.fileName) << n.shown;

  // Only the last extension is dropped, so "a.b.tlpreset" gives "a.b". A name that is nothing but
  // a leading dot and letters has no extension and stays whole.
  const struct {
    const char* path;
    const char* stem;
  } stems[] = {
      {"/p/Init.tlpreset", "Init"},
      {"/p/a.b.tlpreset", "a.b"},
      {"Bare.tlpreset", "Bare"},
      {"/p/.tlpreset", ".tlpreset"},
      {"/p/noext", "noext"},
      {"", ""},
      {"/p/Caf\xC3\xA9.tlpreset", "Caf\xC3\xA9"},
  };
  for (const auto& s : stems) EXPECT_EQ(PresetStem(s.path), s.stem) << s.path;
  EXPECT_EQ(PresetStem(nullptr), "");
}

// The extension must match in case and come last, with a stem before it. The order compares bytes
// as unsigned: Z (0x5A) precedes a (0x61), and the two-byte accented letter (0xC3 first) comes
// last.
TEST(PresetListing, KeepsReadableRegularPresetFilesSortedByteWise) {
  TempFolder dir;
  const std::vector<uint8_t> preset = PresetBytes(340);
  for (const char* name : {"b.tlpreset", "a.tlpreset", "Z.tlpreset", "\xC3\xA9.tlpreset", "c.TLPRESET",
                           "d.tlpreset.bak", ".tlpreset", "e.tlpreset.writing"})
    WriteBytes(dir / name, preset);
  fs::create_directory(dir / "folder.tlpreset");
  ASSERT_TRUE(test_support::MakeFifo(dir / "fifo.tlpreset"));
  // A link counts as what it leads to: this one is listed under its own name, the dangling one is
  // not.
  fs::create_symlink(dir / "a.tlpreset", dir / "link.tlpreset");
  fs::create_symlink(dir / "missing", dir / "dangling.tlpreset");

  const std::vector<std::string> expected = {dir / "Z.tlpreset", dir / "a.tlpreset", dir / "b.tlpreset",
                                             dir / "link.tlpreset", dir / "\xC3\xA9.tlpreset"};
  EXPECT_EQ(ListPresetFiles(dir.path().string()), expected);

  // What the user cannot read is left out, and a folder they cannot list lists nothing.
  WriteBytes(dir / "private.tlpreset", preset);
  ::chmod((dir / "private.tlpreset").c_str(), 0600);
  // expected still lacks private.tlpreset, so equality shows both that this file is dropped and
  // that the others remain.
  EXPECT_TRUE(test_support::RunAsOrdinaryUser([&] { return ListPresetFiles(dir.path().string()) == expected; }));
  fs::create_directory(dir / "closed");
  WriteBytes(dir / "closed/x.tlpreset", preset);
  ::chmod((dir / "closed").c_str(), 0700);
  EXPECT_TRUE(test_support::RunAsOrdinaryUser([&] {
    bool listed = true;
    // listed starts out true, so only the call itself can have turned it false.
    return ListPresetFiles(dir / "closed", listed).empty() && !listed;
  }));

  // Missing is nothing saved yet; anything else that lists nothing says it could not be listed.
  bool listed = false;
  // Here listed starts out false, for the same reason turned round.
  EXPECT_TRUE(ListPresetFiles(dir / "missing", listed).empty());
  EXPECT_TRUE(listed);
  EXPECT_TRUE(ListPresetFiles(dir / "a.tlpreset", listed).empty());
  EXPECT_FALSE(listed);
}

// Accepted sizes are 4 plus a multiple of 8. The largest within the limit is 65532 (4 + 8191 * 8);
// 65536 leaves half a double over, and 65540 is whole but too large.
TEST(PresetFileAcceptance, TakesTaggedWholeValuesFrom12To65536Bytes) {
  TempFolder dir;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
  } cases[] = {
      {"written", PresetBytes(340), true},
      {"one value", PresetBytes(12), true},
      {"largest", PresetBytes(65532), true},
      {"a byte short", PresetBytes(339), false},
      {"whole doubles", PresetBytes(344), false},
      {"tag only", PresetBytes(4), false},
      {"empty", PresetBytes(0), false},
      {"64 KiB", PresetBytes(65536), false},
      {"past the limit", PresetBytes(65540), false},
      {"tag reversed", PresetBytes(340, {0x54, 0x4C, 0x30, 0x31}), false},
      {"no tag", PresetBytes(340, {0, 0, 0, 0}), false},
  };
  for (const auto& c : cases) {
    const std::string path = dir / (std::string(c.name) + ".tlpreset");
    WriteBytes(path, c.bytes);
    iplug::IByteChunk chunk;
    // Old contents show two things at once: a refused read leaves the caller's chunk as it was,
    // and an accepted one replaces it instead of appending.
    chunk.PutBytes("old", 3);
    EXPECT_EQ(ReadPresetFile(path, chunk), c.accepted) << c.name;
    const std::vector<uint8_t> read(chunk.GetData(), chunk.GetData() + chunk.Size());
    const std::vector<uint8_t> untouched = {'o', 'l', 'd'};
    EXPECT_EQ(read, c.accepted ? c.bytes : untouched) << c.name;
  }
}

// Opening a FIFO for reading normally blocks until a writer appears, so a careless open would hang
// here, also through the link.
TEST(PresetFileAcceptance, RefusesWhatIsNoRegularFileWithoutWaiting) {
  TempFolder dir;
  fs::create_directory(dir / "folder.tlpreset");
  ASSERT_TRUE(test_support::MakeFifo(dir / "fifo.tlpreset"));
  fs::create_symlink(dir / "fifo.tlpreset", dir / "link.tlpreset");
  for (const char* name : {"folder.tlpreset", "fifo.tlpreset", "link.tlpreset", "missing.tlpreset"}) {
    iplug::IByteChunk chunk;
    // Starts out true so that a call that never finishes cannot pass for a refusal.
    bool read = true;
    EXPECT_TRUE(test_support::FinishesWithin(
        std::chrono::seconds(1), [&] { read = ReadPresetFile(dir / name, chunk); }, dir / "fifo.tlpreset"))
        << name;
    EXPECT_FALSE(read) << name;
    EXPECT_EQ(chunk.Size(), 0) << name;
  }
}

TEST(PresetFileWrite, SavesTheStateChunkAndReadsItBack) {
  TempFolder dir;
  plugin_test::TestPlug plug;
  plug.GetParam(fe::kCutoff)->Set(1234.5);
  iplug::IByteChunk state;
  ASSERT_TRUE(plug.SerializeState(state));
  const std::string path = dir / "Mine.tlpreset";
  ASSERT_TRUE(WritePresetFile(path, state));

  const std::vector<uint8_t> expected(state.GetData(), state.GetData() + state.Size());
  // The file is the state chunk byte for byte, with nothing added, so the chunk itself has to
  // satisfy the reader's size and tag rules.
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(ListPresetFiles(dir.path().string()), std::vector<std::string>{path});
  iplug::IByteChunk back;
  ASSERT_TRUE(ReadPresetFile(path, back));
  EXPECT_EQ(std::vector<uint8_t>(back.GetData(), back.GetData() + back.Size()), expected);

  // Saved over again after the user made it private: it stays private.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(WritePresetFile(path, state));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace

namespace {

// The reasons --state gives when it refuses a file, one per rule.
TEST(PresetFiles, ARefusedFileSaysWhichRuleItBreaks) {
  TempFolder dir;
  WriteBytes(dir / "private.tlpreset", PresetBytes(340));
  ::chmod((dir / "private.tlpreset").c_str(), 0600);
  // Eight bytes also break the multiple-of-8 rule, so the expected reason shows that the minimum
  // size is checked first.
  WriteBytes(dir / "short.tlpreset", PresetBytes(8));
  WriteBytes(dir / "cut.tlpreset", PresetBytes(339));
  // The size is right here, which leaves the tag as the only rule broken.
  WriteBytes(dir / "tag.tlpreset", PresetBytes(340, {0x54, 0x4C, 0x30, 0x31}));
  fs::create_directory(dir / "folder.tlpreset");
  const struct {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"missing.tlpreset", "no such file"},
      {"folder.tlpreset", "not a regular file"},
      {"short.tlpreset", "not a preset file (smaller than 12 bytes)"},
      {"cut.tlpreset", "not a preset file (its size is not 4 plus a multiple of 8 bytes)"},
      {"tag.tlpreset", "not a preset file (it does not start with the preset tag)"},
  };
  for (const auto& c : cases) {
    iplug::IByteChunk chunk;
    std::string refusal;
    EXPECT_FALSE(ReadPresetFile(dir / c.name, chunk, refusal)) << c.name;
    EXPECT_EQ(refusal, c.refusal) << c.name;
  }
  EXPECT_TRUE(test_support::RunAsOrdinaryUser([&] {
    iplug::IByteChunk chunk;
    std::string refusal;
    return !ReadPresetFile(dir / "private.tlpreset", chunk, refusal) && refusal == "permission denied";
  }));
}

}  // namespace
