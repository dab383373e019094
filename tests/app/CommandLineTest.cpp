/*
 * Runs argument lists through the command-line parser and checks what comes out. A good line
 * yields options that are then laid over an AppSettings, and the tests compare the resulting
 * fields. A bad line yields an empty optional, and the reason stands in the error string handed
 * in. Applying a line changes what its options name and leaves a setting such as an unmentioned
 * output device alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/CommandLine.h"

namespace {

std::optional<iplug::CommandLine> Parse(std::vector<const char*> args, std::string& error) {
  // Slot 0 of an argument vector is the program's name, so the tests list just the options and the
  // count includes this extra entry.
  args.insert(args.begin(), "tawny-lark");
  return iplug::ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLine, OptionsOverrideSettingsInBothSpellings) {
  std::string error;
  const auto line = Parse({"--audio", "jack", "--device=system", "--sample-rate", "96000", "--buffer=128", "--midi-in",
                           "virtual", "--headless", "--quit-after-ms", "1500"},
                          error);
  ASSERT_TRUE(line) << error;
  iplug::AppSettings settings;
  iplug::ApplyCommandLine(*line, settings);
  EXPECT_EQ(settings.audioDriver, "jack");
  EXPECT_EQ(settings.outputDevice, "system");
  // One --device fills both sides, so the input follows although no option names it.
  EXPECT_EQ(settings.inputDevice, "system");
  EXPECT_EQ(settings.sampleRate, 96000);
  EXPECT_EQ(settings.bufferFrames, 128);
  EXPECT_EQ(settings.midiInput, "virtual");
  EXPECT_TRUE(line->headless);
  EXPECT_EQ(line->quitAfterMs, 1500);
  EXPECT_FALSE(line->saveSettings);
}

TEST(CommandLine, InputAndOutputAreChosenApartAndOverrideDevice) {
  std::string error;
  const auto line = Parse({"--device", "both", "--input=mic.source", "--output", "Headphones"}, error);
  ASSERT_TRUE(line) << error;
  iplug::AppSettings settings;
  iplug::ApplyCommandLine(*line, settings);
  EXPECT_EQ(settings.inputDevice, "mic.source");
  EXPECT_EQ(settings.outputDevice, "Headphones");

  const auto inputOnly = Parse({"--input", "mic.source"}, error);
  ASSERT_TRUE(inputOnly) << error;
  settings = {};
  // A value set beforehand shows that --input alone must not touch the output, unlike --device.
  settings.outputDevice = "kept";
  iplug::ApplyCommandLine(*inputOnly, settings);
  EXPECT_EQ(settings.inputDevice, "mic.source");
  EXPECT_EQ(settings.outputDevice, "kept");
  EXPECT_FALSE(Parse({"--output"}, error));
  EXPECT_EQ(error, "--output takes a device name");
}

TEST(CommandLine, RejectsBadInputWithOneClearLine) {
  // Covers an unknown driver, a number refused for its value, a number with a trailing letter, a
  // missing value, a negative one, an unknown option and an empty value after the equals sign.
  const std::vector<std::vector<const char*>> bad = {
      {"--audio", "coreaudio"},  {"--buffer", "12"}, {"--buffer", "64k"}, {"--sample-rate"},
      {"--quit-after-ms", "-1"}, {"--frobnicate"},   {"--midi-in="},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// A refusal names what is allowed, and echoes what it quotes in printable form.
TEST(CommandLine, RefusalsNameTheRangeAndEscapeWhatTheyEcho) {
  // The limit is 24 * 60 * 60 * 1000 = 86400000 ms; 99999999999 is above it and also too big for a
  // 32-bit integer.
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--quit-after-ms", "99999999999"}, "--quit-after-ms takes a number of milliseconds from 1 to 86400000 (a day)"},
      {{"--\x1b]0;owned\x07"}, "unknown option \"--\\x1B]0;owned\\x07\" (see --help)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
