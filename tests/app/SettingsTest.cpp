#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app/Settings.h"

namespace {
namespace fs = std::filesystem;
using iplug::AppSettings;

struct TempHome {
  fs::path dir = fs::temp_directory_path() / ("tl-settings-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempHome() { fs::create_directories(dir); }
  ~TempHome() { fs::remove_all(dir); }
};

TEST(Settings, PathFollowsHomeAndIsAbsentWithoutIt) {
  EXPECT_EQ(iplug::SettingsPath("/home/ann").value(), "/home/ann/Library/Application Support/Vantrel/settings.ini");
  EXPECT_FALSE(iplug::SettingsPath(nullptr));
  EXPECT_FALSE(iplug::SettingsPath(""));
}

TEST(Settings, MissingFileGivesDefaultsWithoutWarnings) {
  std::string warnings;
  const AppSettings s = iplug::LoadSettings("/nonexistent/settings.ini", warnings);
  EXPECT_EQ(s.bufferFrames, AppSettings{}.bufferFrames);
  EXPECT_EQ(s.audioDriver, AppSettings{}.audioDriver);
  EXPECT_TRUE(warnings.empty());
}

TEST(Settings, SaveThenLoadRoundTrips) {
  TempHome home;
  const std::string path = *iplug::SettingsPath(home.dir.c_str());
  AppSettings s;
  s.audioDriver = "jack";
  s.outputDevice = "system playback";
  s.inputDevice = "USB Audio: Mic (hw:1,0)";
  s.sampleRate = 96000;
  s.bufferFrames = 128;
  s.outputFirstChannel = 2;
  s.midiInput = "virtual";
  ASSERT_TRUE(iplug::SaveSettings(path, s));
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

TEST(Settings, MalformedValuesKeepTheirDefaultsAndWarnOncePerLine) {
  TempHome home;
  const fs::path path = home.dir / "settings.ini";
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
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 7) << warnings;
}

}  // namespace
