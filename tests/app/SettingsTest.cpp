/*
 * Checks that settings survive a save and a load, and that damaged, odd or hostile files end in
 * defaults and short warnings. Most tests write a settings.ini into a temporary folder, load it
 * and compare both the fields and the warning text, which holds one line per complaint. A bad line
 * costs just that line, while a file that is too large or not a regular file is skipped whole. The
 * saving tests look at the folder as well: links and permissions are kept, parallel saves both
 * succeed, and no temporary file stays behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/app/Settings.h"
#include "tests/support/FileSystemKit.h"

namespace {
namespace fs = std::filesystem;
using iplug::AppSettings;

TEST(Settings, PathFollowsHome) {
  EXPECT_EQ(iplug::SettingsPath("/home/ann"), "/home/ann/Library/Application Support/Vantrel/settings.ini");
}

TEST(Settings, MissingFileGivesDefaultsWithoutWarnings) {
  std::string warnings;
  // A missing file is the normal state at a first start, so it must not produce a warning.
  const AppSettings s = iplug::LoadSettings("/nonexistent/settings.ini", warnings);
  EXPECT_EQ(s.bufferFrames, AppSettings{}.bufferFrames);
  EXPECT_EQ(s.audioDriver, AppSettings{}.audioDriver);
  EXPECT_TRUE(warnings.empty());
}

TEST(Settings, SaveThenLoadRoundTrips) {
  test_support::TempFolder home;
  const std::string path = iplug::SettingsPath(home.path());
  AppSettings s;
  s.audioDriver = "jack";
  s.outputDevice = "system playback";
  // Spaces, a colon, a comma and parentheses must come back unchanged, since device names contain
  // them.
  s.inputDevice = "USB Audio: Mic (hw:1,0)";
  s.sampleRate = 96000;
  s.bufferFrames = 128;
  s.outputFirstChannel = 2;
  s.midiInput = "virtual";
  std::string error;
  ASSERT_TRUE(iplug::SaveSettings(home.path(), s, error)) << error;
  // The temporary file next to the settings must be gone once the save has succeeded.
  EXPECT_FALSE(fs::exists(path + ".writing"));
  std::string warnings;
  const AppSettings back = iplug::LoadSettings(path, warnings);
  EXPECT_TRUE(warnings.empty()) << warnings;
  EXPECT_EQ(back.audioDriver, "jack");
  EXPECT_EQ(back.outputDevice, "system playback");
  EXPECT_EQ(back.inputDevice, "USB Audio: Mic (hw:1,0)");
  EXPECT_EQ(back.sampleRate, 96000);
  EXPECT_EQ(back.bufferFrames, 128);
  EXPECT_EQ(back.outputFirstChannel, 2);
  EXPECT_EQ(back.midiInput, "virtual");
}

// A settings file kept with the user's dotfiles and linked in, and kept private.
TEST(Settings, ASavedLinkStaysALinkAndThePrivateFileItLeadsToStaysPrivate) {
  test_support::TempFolder home;
  const fs::path path = iplug::SettingsPath(home.path());
  const fs::path kept = home.path() / "dotfiles" / "settings.ini";
  fs::create_directories(path.parent_path());
  fs::create_directories(kept.parent_path());
  std::ofstream(kept) << "[audio]\nbuffer=128\n";
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  // Saving by simply renaming a new file over this path would replace the link and leave the
  // linked file with its old content.
  fs::create_symlink(kept, path);
  AppSettings s;
  s.bufferFrames = 1024;
  std::string error;
  ASSERT_TRUE(iplug::SaveSettings(home.path(), s, error)) << error;
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), kept);
  std::string warnings;
  // Read through the real file, not the link, to prove that the new value landed where the link
  // leads.
  EXPECT_EQ(iplug::LoadSettings(kept, warnings).bufferFrames, 1024);
  struct stat info {};
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  // A newly created replacement could get wider permissions, so the mode is compared in full.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Settings, MalformedValuesKeepTheirDefaultsAndWarnOncePerLine) {
  test_support::TempFolder home;
  const fs::path path = home.path() / "settings.ini";
  // The good line sr=44100 sits among bad ones to show that reading goes on after an error and
  // before the next.
  std::ofstream(path) << "[audio]\n"
                         "driver=coreaudio\n"
                         "sr=44100\n"
                         "buffer=12abc\n"
                         "buffer=99999999999999999999\n"
                         "no equals sign\n"
                         "; a comment\n"
                         "[midi]\n"
                         "indev=\n"
                         "mystery=1\n"
                      << std::string(5000, 'x') << "\n";
  std::string warnings;
  const AppSettings s = iplug::LoadSettings(path.string(), warnings);
  EXPECT_EQ(s.sampleRate, 44100);
  EXPECT_EQ(s.audioDriver, AppSettings{}.audioDriver);
  EXPECT_EQ(s.bufferFrames, AppSettings{}.bufferFrames);
  EXPECT_EQ(s.midiInput, "off");
  // Seven lines are refused: the driver, both buffer values, the line without an equals sign, the
  // empty indev, the unknown key and the 5000 characters. The comment, the section headers and the
  // valid rate give no warning.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 7) << warnings;
}

TEST(Settings, ARateOfZeroMeansTheDevicesOwnAndRoundTrips) {
  std::string warnings;
  EXPECT_EQ(iplug::ParseSettings("[audio]\nsr=0\n", warnings).sampleRate, 0);
  // 7999 is refused and falls back on the default, while 0 is a valid value of its own.
  EXPECT_EQ(iplug::ParseSettings("[audio]\nsr=7999\n", warnings).sampleRate, AppSettings{}.sampleRate);
  // One warning over both calls means that the zero was accepted silently.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  EXPECT_EQ(AppSettings{}.sampleRate, 0) << "no rate asked for unless the user asks";
}

// Splits warnings into lines; a final newline adds no empty entry, so the size equals the number
// of warnings.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Settings, WarningsArePrintableShortAndNeverCutByANul) {
  test_support::TempFolder home;
  const fs::path path = home.path() / "settings.ini";
  // Strings with a NUL inside are built with an explicit length, because construction from a plain
  // literal would stop at the NUL: "before", the NUL and "after" make 6 + 1 + 5 = 12 bytes.
  const std::string bad[] = {
      std::string("\x1b[2J\x1b]0;owned\x07 title"),  // clears the screen and sets the title if echoed raw
      std::string("before\0after", 12),              // a NUL used to end the whole warning text
      "\xff\xfe binary \x80\xc2\x9b",                // invalid UTF-8 and an 8-bit CSI
      std::string(300, 'y'),
      "Mikrofon \xc3\xa4",                       // valid UTF-8 stays as it is
      std::string("buffer=512\0 and more", 20),  // a NUL in a value used to cut it to 512
      std::string("; comment\0", 10),
      "outdev\"=\\\"x",  // quotes and backslashes cannot end the echo early
  };
  {
    // The inner block closes the file, and so flushes it, before it is loaded.
    std::ofstream out(path, std::ios::binary);
    out << "[audio]\n";
    for (const auto& line : bad) out << line << "\n";
    out << "sr=44100\n";
  }
  std::string warnings;
  const AppSettings s = iplug::LoadSettings(path.string(), warnings);
  EXPECT_EQ(s.sampleRate, 44100) << "a line after the NUL is still read";
  const auto lines = Lines(warnings);
  // Each entry must give exactly one warning, so that lines[i] below belongs to bad[i].
  ASSERT_EQ(lines.size(), std::size(bad)) << warnings;
  for (const std::string& line : lines) {
    // The entry of 300 characters has to be shortened to meet this.
    EXPECT_LT(line.size(), 100u) << line;
    // The unsigned type matters: where char is signed, bytes of valid UTF-8 would be negative and
    // fail the comparison with 0x20.
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << line;
  }
  EXPECT_NE(lines[0].find("\\x1B[2J"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("before\\x00after"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\\xFF\\xFE binary \\x80\\xC2\\x9B"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("yyy...\""), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find("Mikrofon \xc3\xa4"), std::string::npos) << lines[4];
  // The value with the NUL is refused as a whole, not shortened to 512.
  EXPECT_EQ(s.bufferFrames, AppSettings{}.bufferFrames);
  EXPECT_EQ(lines[5], "settings.ini:7: ignored \"buffer=512\\x00 and more\"");
  // An ordinary comment is passed over silently; the NUL is what makes this one worth a warning.
  EXPECT_EQ(lines[6], "settings.ini:8: ignored \"; comment\\x00\"");
  // In the echo each quote and each backslash gets a backslash in front, so the closing quote is
  // the only bare one.
  EXPECT_EQ(lines[7], "settings.ini:9: ignored \"outdev\\\"=\\\\\\\"x\"");
}

TEST(Settings, AFloodOfBadLinesGivesTwentyWarningsAndACount) {
  test_support::TempFolder home;
  const fs::path path = home.path() / "settings.ini";
  {
    std::ofstream out(path);
    for (int i = 0; i < 5000; ++i) out << "junk " << i << "\n";
  }
  std::string warnings;
  iplug::LoadSettings(path.string(), warnings);
  const auto lines = Lines(warnings);
  // Twenty single warnings and one closing line that counts the rest, 5000 - 20 = 4980.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "settings.ini:1: ignored \"junk 0\"");
  EXPECT_EQ(lines[19], "settings.ini:20: ignored \"junk 19\"");
  EXPECT_EQ(lines[20], "settings.ini: 4980 more lines ignored");
}

TEST(Settings, AByteOrderMarkAtTheStartIsSkipped) {
  test_support::TempFolder home;
  const fs::path path = home.path() / "settings.ini";
  // If the three bytes of the mark stayed in front of the header, the line would not read as
  // [audio], and the rate below it would have no section.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[audio]\nsr=44100\n";
  std::string warnings;
  EXPECT_EQ(iplug::LoadSettings(path.string(), warnings).sampleRate, 44100);
  EXPECT_EQ(warnings, "");
}

// Two good lines, then a gigabyte of zeros (sparse, so it costs nothing to make): refused from its
// size at once instead of read for a minute into gigabytes of memory, and left as it is.
TEST(Settings, AHugeFileIsSkippedAtOnceAndLeftAsItIs) {
  test_support::TempFolder home;
  const fs::path path = home.path() / "settings.ini";
  std::ofstream(path) << "[audio]\nsr=44100\n";
  constexpr std::uintmax_t kGigabyte = 1u << 30;
  // Growing the file keeps the two good lines at its start, so their values would show up if any
  // of it were used.
  fs::resize_file(path, kGigabyte);
  std::string warnings;
  AppSettings s;
  EXPECT_TRUE(test_support::FinishesWithin(
      std::chrono::seconds(1), [&] { s = iplug::LoadSettings(path.string(), warnings); }, path.string()));
  // The 44100 at the start must not be taken over: the file is skipped whole, not cut at the
  // limit.
  EXPECT_EQ(s.sampleRate, AppSettings{}.sampleRate);
  EXPECT_EQ(warnings, "settings.ini: larger than 64 KiB, skipped (the defaults are used, the file is left as it is)\n");
  EXPECT_EQ(fs::file_size(path), kGigabyte);
}

// Two instances quitting together: each save succeeds, and the file is always one of them whole.
TEST(Settings, TwoProcessesSavingAtOnceBothSucceed) {
  test_support::TempFolder home;
  constexpr int kSaves = 50;
  AppSettings first, second;
  first.sampleRate = 44100;
  second.sampleRate = 96000;
  second.outputDevice = std::string(2000, 'd');  // a longer write widens the window for a clash
  const auto saveRepeatedly = [&](const AppSettings& s) {
    // Separate processes share no lock or memory, so the saves can clash only in the file system,
    // as two running instances would.
    const pid_t child = ::fork();
    // The parent goes back to start or await the children; the child never leaves this lambda but
    // ends in _exit, which skips the exit handlers and the flushing of buffers inherited from the
    // test program.
    if (child != 0) return child;
    std::string error;
    for (int i = 0; i < kSaves; ++i)
      if (!iplug::SaveSettings(home.path(), s, error)) ::_exit(1);
    ::_exit(0);
  };
  // Both children are started before either is awaited, so that their saves can overlap.
  const pid_t children[] = {saveRepeatedly(first), saveRepeatedly(second)};
  for (const pid_t child : children) {
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The status is tested for a normal exit first, since a child ended by a signal has no exit
    // code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  std::string warnings;
  const AppSettings back = iplug::LoadSettings(iplug::SettingsPath(home.path()), warnings);
  // Which process saves last is open, so either result will do; the empty warnings below rule out
  // a file with damaged lines.
  EXPECT_TRUE(back.sampleRate == first.sampleRate || back.outputDevice == second.outputDevice);
  EXPECT_EQ(warnings, "");
  const fs::path folder = fs::path(iplug::SettingsPath(home.path())).parent_path();
  // The settings file itself is the one entry allowed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary file stayed";
}

// A FIFO would hold the start until something writes to it; a folder cannot be read as text.
TEST(Settings, OnlyARegularFileIsRead) {
  test_support::TempFolder home;
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // here.
  const fs::path fifo = home.path() / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = home.path() / "folder.ini";
  fs::create_directories(folder);
  for (const fs::path& path : {fifo, folder}) {
    std::string warnings;
    const AppSettings s = iplug::LoadSettings(path.string(), warnings);
    EXPECT_EQ(s.audioDriver, AppSettings{}.audioDriver);
    EXPECT_EQ(warnings, "settings.ini: not a regular file, skipped\n") << path;
  }
}

TEST(Settings, AFailedSaveSaysWhyAndLeavesNothingBehind) {
  test_support::TempFolder dir;
  // A home that is a plain file cannot hold the Library folder, so creating the path below it
  // fails.
  std::ofstream(dir.path() / "plain-file") << "x";
  const std::string folderInTheWay = dir / "folder-in-the-way";
  // Makes a folder at the very path of the settings file, so the parent folder exists and the save
  // fails only when it comes to the file.
  fs::create_directories(iplug::SettingsPath(folderInTheWay));
  const struct {
    std::string home, reason;
  } cases[] = {
      {dir / "plain-file", "cannot create its folder"},
      {dir / "missing", "cannot create its folder: No such file or directory"},
      {folderInTheWay, "Is a directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(iplug::SaveSettings(c.home, AppSettings{}, error)) << c.home;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A home folder that does not exist must not be created as a side effect of saving.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The one entry left is the folder put in the way, so the failed save removed its temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(iplug::SettingsPath(folderInTheWay)).parent_path()),
                          fs::directory_iterator()),
            1);
}

}  // namespace
