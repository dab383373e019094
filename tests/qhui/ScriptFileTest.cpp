// Where a script may come from: regular files and pipes only, and not too large. Anything else
// ends the run with a load record at its first step instead of stalling or crashing the app.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "qhui/QHUIScriptFile.h"
#include "tests/qhui/EngineFixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ScriptFile : public test_qhui::EngineFixture {
 protected:
  std::filesystem::path fileOf(const char* name, std::size_t bytes) const {
    // Comment lines, so a script of any length parses.
    std::string text;
    while (text.size() + 8 <= bytes) text += "# -----\n";
    text += std::string(bytes - text.size(), '#');
    std::ofstream(dir.path() / name, std::ios::binary) << text;
    return dir.path() / name;
  }
};

TEST_F(ScriptFile, DevicesFoldersFifosWithoutAWriterAndLargeFilesCannotBeRead) {
  const std::filesystem::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "folder");
  const struct {
    std::filesystem::path script;
    const char* why;
  } cases[] = {
      {"/dev/zero", "not a regular file"},           {fifo, "cannot be read"},
      {dir.path() / "folder", "not a regular file"}, {fileOf("large.txt", qhui::kMaxScriptBytes + 1), "too large"},
      {dir.path() / "missing.txt", "no such file"},  {dir.path() / "large.txt" / "below-a-file", "no such file"},
  };
  for (const auto& c : cases) expectCannotRead(c.script, c.why);
  // Only a user without root's reach is refused by permission bits.
  const std::filesystem::path closed = fileOf("closed.txt", 10);
  ASSERT_EQ(chmod(closed.c_str(), 0), 0);
  EXPECT_TRUE(test_support::RunAsOrdinaryUser([&] {
    std::string text, why;
    return !qhui::readScriptFile(closed, text, why) && why == "permission denied";
  }));
}

TEST_F(ScriptFile, AFileOfTheLargestSizeIsRead) {
  const std::filesystem::path script = fileOf("largest.txt", qhui::kMaxScriptBytes);
  std::string text = "before", why;
  ASSERT_TRUE(qhui::readScriptFile(script, text, why));
  EXPECT_EQ(text.size(), qhui::kMaxScriptBytes);
}

TEST_F(ScriptFile, APipePlaysItsScript) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string script = "mark piped\n";
  ASSERT_EQ(write(ends[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
  close(ends[1]);
  construct("/proc/self/fd/" + std::to_string(ends[0]));
  runToEnd();
  close(ends[0]);
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"step\":\"mark piped\",\"ok\":true")));
}

TEST_F(ScriptFile, ARefusedReadLeavesTheTextAlone) {
  std::string text = "before", why;
  EXPECT_FALSE(qhui::readScriptFile("/dev/zero", text, why));
  EXPECT_FALSE(qhui::readScriptFile(dir.path() / "missing.txt", text, why));
  EXPECT_EQ(text, "before");
}

}  // namespace
