#include "qhui/QHUIResultsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/FileSystemKit.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

std::string contentOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What one results file told on standard error while it was opened, written to and closed.
std::string toldWhileWriting(const fs::path& folder, int lines = 3) {
  testing::internal::CaptureStderr();
  {
    qhui::ResultsFile file(folder);
    for (int i = 0; i < lines; ++i) file.write("{\"line\":" + std::to_string(i) + "}\n");
  }
  return testing::internal::GetCapturedStderr();
}

// Each unusable folder: one line naming the folder and the reason, however many lines follow.
TEST(ResultsFile, AFolderThatCannotBeUsedIsToldOnceWithItsReason) {
  test_support::TempFolder dir;
  std::ofstream(dir / "a-file") << "not a folder";
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"a-file", "not a directory"},
      {"dangling", "no such file or directory"},
  };
  for (const auto& c : cases) {
    const std::string told = toldWhileWriting(dir.path() / c.name);
    EXPECT_EQ(told, "ui script: results not written to \"" + (dir.path() / c.name).string() + "\": " + c.reason + "\n")
        << c.name;
  }
  EXPECT_EQ(contentOf(dir / "a-file"), "not a folder");
}

// A link planted at results.jsonl is never written through, nor removed.
TEST(ResultsFile, ALinkAtTheResultsNameIsLeftPointingAtAnUntouchedFile) {
  test_support::TempFolder dir;
  fs::create_directory(dir / "out");
  std::ofstream(dir / "precious") << "keep me";
  fs::create_symlink(dir / "precious", dir.path() / "out" / "results.jsonl");
  const std::string told = toldWhileWriting(dir.path() / "out");
  EXPECT_THAT(told, StartsWith("ui script: results not written to \"" + (dir.path() / "out").string() + "\": "));
  EXPECT_THAT(told, HasSubstr("results.jsonl there is not a regular file, left as it is"));
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out" / "results.jsonl"));
  EXPECT_EQ(contentOf(dir / "precious"), "keep me");
}

// A write that fails half-way (here the file size limit, as a full disk would): one line, and
// the lines before it stay. The limit leaves room for the captured standard error's one line.
TEST(ResultsFile, AWriteThatFailsIsToldOnceAndTheRunGoesOn) {
  test_support::TempFolder dir;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string told = toldWhileWriting(dir.path() / "out", 30);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(told, "ui script: results not written to \"" + (dir.path() / "out").string() +
                      "\": cannot write results.jsonl: file too large\n");
  EXPECT_THAT(contentOf(dir.path() / "out" / "results.jsonl"), StartsWith("{\"line\":0}\n{\"line\":1}\n"));
}

// The new run clears what the driver itself wrote in an earlier run there, and nothing else.
TEST(ResultsFile, AnEarlierRunsResultsAndCapturesAreRemovedAndNothingElse) {
  test_support::TempFolder dir;
  const fs::path out = dir.path() / "out";
  fs::create_directory(out);
  std::ofstream(out / "results.jsonl")
      << "{\"info\":{\"stage\":\"driver-started\"}}\n"
         "{\"t\":1.6,\"i\":1,\"line\":1,\"step\":\"shot front\",\"ok\":true,\"ms\":40,\"detail\":\"front.png\"}\n"
         "{\"t\":1.7,\"i\":2,\"line\":2,\"step\":\"shot back\",\"ok\":false,\"ms\":3,\"detail\":\"capture failed\"}\n"
         "{\"t\":1.8,\"i\":3,\"line\":3,\"step\":\"shot linked\",\"ok\":true,\"ms\":40,\"detail\":\"linked.png\"}\n"
         "{\"t\":1.9,\"i\":4,\"line\":4,\"step\":\"mark x\",\"ok\":true,\"ms\":0,\"detail\":\"notes.txt\"}\n";
  for (const char* name : {"front.png", "back.png", "mine.png", "notes.txt"}) std::ofstream(out / name) << name;
  std::ofstream(dir / "elsewhere.png") << "elsewhere";
  fs::create_symlink(dir / "elsewhere.png", out / "linked.png");

  EXPECT_EQ(toldWhileWriting(out, 1), "");
  EXPECT_EQ(contentOf(out / "results.jsonl"), "{\"line\":0}\n");
  EXPECT_FALSE(fs::exists(out / "front.png"));
  for (const char* name : {"back.png", "mine.png", "notes.txt"}) EXPECT_EQ(contentOf(out / name), name);
  EXPECT_TRUE(fs::is_symlink(out / "linked.png"));
  EXPECT_EQ(contentOf(dir / "elsewhere.png"), "elsewhere");
}

}  // namespace
