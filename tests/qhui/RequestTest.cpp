/*
 * Checks how a UI-script run is requested, from an environment variable or from a trigger file
 * below HOME, and how the step timeout is read. Each test builds its environment with fakeEnv()
 * and, where files matter, a temporary home, so the real environment is not consulted for these
 * variables. requested() and peek() are expected to leave the trigger file in place, while take()
 * claims it by renaming. The last request test forks two processes to prove that this claim has a
 * single winner.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "qhui/QHUIOptions.h"
#include "qhui/QHUIRequest.h"
#include "tests/support/FileSystemKit.h"

namespace fs = std::filesystem;

namespace {

// A missing variable reads as the empty string, so the code under test cannot tell unset from
// empty. The map is moved into the closure, which therefore outlives this call.
qhui::EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) {
    const auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

// Relative to HOME; the tests join it to their temporary home.
const char* const kTriggerFolder = "Library/Application Support/QuillHarbor/ui-test";

void touch(const fs::path& path, const std::string& content = "mark a\n") {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so the content is flushed and the file closed before the next
  // statement looks at it.
  std::ofstream(path) << content;
}

TEST(Request, SlugsAndTriggerPaths) {
  const auto env = fakeEnv({{"HOME", "/Users/a"}});
  EXPECT_EQ(qhui::triggerFile("tawny-lark", env),
            fs::path("/Users/a/Library/Application Support/QuillHarbor/ui-test/tawny-lark.qhui"));
  // A trailing slash in HOME must not change the resulting folder.
  EXPECT_EQ(qhui::triggerDir(fakeEnv({{"HOME", "/Users/a/"}})), qhui::triggerDir(env));
  // Capitals, underscore, empty, dot, slash and blank are each refused, and the refusal shows as
  // an empty path. A slash would otherwise let a slug reach into another folder.
  for (const std::string bad : {"Tawny-Lark", "tawny_lark", "", "tawny.lark", "a/b", "a b"}) {
    EXPECT_FALSE(qhui::validProductSlug(bad)) << bad;
    EXPECT_TRUE(qhui::triggerFile(bad, env).empty()) << bad;
  }
  EXPECT_TRUE(qhui::validProductSlug("tawny-lark2"));
  EXPECT_TRUE(qhui::triggerDir(fakeEnv({})).empty());
  EXPECT_TRUE(qhui::triggerDir(fakeEnv({{"HOME", ""}})).empty());
  EXPECT_TRUE(qhui::triggerFile("tawny-lark", fakeEnv({})).empty());
}

TEST(Request, EnvironmentRunsAndTheirResultsFolder) {
  struct Case {
    std::string script;
    std::string out;
    std::string outDir;
  };
  // Without QHUI_OUT the last extension becomes .out: /t/a.b.c gives /t/a.b.out. A leading dot
  // starts no extension, so .hidden is kept whole. For /t/x.out that rule would yield the script's
  // own path, so .d is added instead.
  const Case cases[] = {
      {"/x/run.txt", "", "/x/run.out"}, {"/x/run.txt", "/y/res", "/y/res"},
      {"/t/smoke", "", "/t/smoke.out"}, {"/t/.hidden", "", "/t/.hidden.out"},
      {"/t/", "", "/t/.out"},           {"/t/a.b.c", "", "/t/a.b.out"},
      {"/t/x.out", "", "/t/x.out.d"},  // never the script itself
  };
  for (const Case& c : cases) {
    // HOME points at a folder holding a trigger file: an environment run must leave it alone.
    test_support::TempFolder home;
    touch(home.path() / kTriggerFolder / "tawny-lark.qhui");
    const auto env = fakeEnv({{"QHUI_SCRIPT", c.script}, {"QHUI_OUT", c.out}, {"HOME", home.path().string()}});
    // The slug is invalid on purpose: a run named by the environment does not depend on it.
    EXPECT_TRUE(qhui::requested("Not A Slug", env));
    qhui::Request request;
    ASSERT_TRUE(qhui::take("tawny-lark", env, request));
    EXPECT_EQ(request.script, fs::path(c.script));
    EXPECT_EQ(request.outDir, fs::path(c.outDir)) << c.script;
    EXPECT_FALSE(request.fromFile);
    EXPECT_TRUE(fs::exists(home.path() / kTriggerFolder / "tawny-lark.qhui"));
  }
}

TEST(Request, EmptyScriptVariableCountsAsUnset) {
  test_support::TempFolder home;
  const auto env = fakeEnv({{"QHUI_SCRIPT", ""}, {"HOME", home.path().string()}});
  EXPECT_FALSE(qhui::requested("tawny-lark", env));
  qhui::Request request;
  // A marker value, to show that a failed take() leaves the caller's request as it was.
  request.script = "/keep";
  EXPECT_FALSE(qhui::take("tawny-lark", env, request));
  EXPECT_EQ(request.script, fs::path("/keep"));
}

TEST(Request, TriggerFileIsClaimedByRenaming) {
  test_support::TempFolder home;
  const fs::path folder = home.path() / kTriggerFolder;
  const auto env = fakeEnv({{"HOME", home.path().string()}});
  // A leftover from an earlier claim must not block the new one: the rename replaces it, and the
  // content read below is "new", not "old".
  touch(folder / "tawny-lark.qhui.taken", "old");
  touch(folder / "tawny-lark.qhui", "new");
  EXPECT_TRUE(qhui::requested("tawny-lark", env));

  qhui::Request request;
  ASSERT_TRUE(qhui::take("tawny-lark", env, request));
  EXPECT_EQ(request.script, folder / "tawny-lark.qhui.taken");
  EXPECT_EQ(request.outDir, folder / "out");
  EXPECT_TRUE(request.fromFile);
  EXPECT_FALSE(fs::exists(folder / "tawny-lark.qhui"));
  std::string content;
  std::ifstream(request.script) >> content;
  EXPECT_EQ(content, "new");

  // Claimed: no request is left, and a second claim fails without touching the request.
  EXPECT_FALSE(qhui::requested("tawny-lark", env));
  qhui::Request again;
  EXPECT_FALSE(qhui::take("tawny-lark", env, again));
  EXPECT_TRUE(again.script.empty());
}

// What a run without a window reports: the run that would be played, with nothing claimed.
TEST(Request, PeekNamesTheRunWithoutClaimingIt) {
  test_support::TempFolder home;
  const fs::path trigger = home.path() / kTriggerFolder / "tawny-lark.qhui";
  touch(trigger);
  const std::string homeText = home.path().string();

  qhui::Request request;
  // Both sources are present here, and the environment wins over the trigger file.
  ASSERT_TRUE(qhui::peek("tawny-lark", fakeEnv({{"HOME", homeText}, {"QHUI_SCRIPT", "/x/run.txt"}}), request));
  EXPECT_EQ(request.script, fs::path("/x/run.txt"));
  EXPECT_EQ(request.outDir, fs::path("/x/run.out"));
  EXPECT_FALSE(request.fromFile);

  // The same request object is reused, so script, outDir and fromFile must all be overwritten,
  // with nothing left from the environment run.
  ASSERT_TRUE(qhui::peek("tawny-lark", fakeEnv({{"HOME", homeText}}), request));
  // The path is the unclaimed one, without the .taken ending that take() would report.
  EXPECT_EQ(request.script, trigger);
  EXPECT_EQ(request.outDir, trigger.parent_path() / "out");
  EXPECT_TRUE(request.fromFile);
  EXPECT_TRUE(fs::is_regular_file(trigger));
  EXPECT_FALSE(fs::exists(trigger.native() + ".taken"));

  fs::remove(trigger);
  // A folder now has the trigger's name; peek() accepts only a regular file there.
  fs::create_directories(trigger);
  EXPECT_FALSE(qhui::peek("tawny-lark", fakeEnv({{"HOME", homeText}}), request));
  EXPECT_EQ(request.script, trigger) << "unchanged when nothing is requested";
}

TEST(Request, DirectoryNamedLikeTheTriggerIsNoRequest) {
  test_support::TempFolder home;
  fs::create_directories(home.path() / kTriggerFolder / "tawny-lark.qhui");
  EXPECT_FALSE(qhui::requested("tawny-lark", fakeEnv({{"HOME", home.path().string()}})));
}

TEST(Request, WithoutHomeNothingIsRequested) {
  qhui::Request request;
  EXPECT_FALSE(qhui::requested("tawny-lark", fakeEnv({})));
  EXPECT_FALSE(qhui::take("tawny-lark", fakeEnv({{"HOME", ""}}), request));
}

TEST(Request, ExactlyOneOfTwoProcessesWinsTheClaim) {
  // A race may come out right by luck, so it is repeated, each round with a fresh home.
  for (int round = 0; round < 8; ++round) {
    test_support::TempFolder home;
    const fs::path folder = home.path() / kTriggerFolder;
    touch(folder / "tawny-lark.qhui");
    const auto env = fakeEnv({{"HOME", home.path().string()}});

    // Both children block on the pipe until the parent closes it, then race for the rename.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // read() reports the end of the pipe only once every write end is closed, so a child that
        // kept its own copy would wait for ever.
        close(gate[1]);
        char byte;
        while (read(gate[0], &byte, 1) > 0) {
        }
        qhui::Request request;
        const bool won = qhui::take("tawny-lark", env, request);
        // _exit leaves at once, without running the parent's exit handlers or flushing its copied
        // output buffers. Status 0 means this child won and got the right path; a win with a wrong
        // path counts as a loss.
        _exit(won && request.script == folder / "tawny-lark.qhui.taken" ? 0 : 1);
      }
    }
    close(gate[0]);
    // Closing the parent's write end is the starting signal for both children.
    close(gate[1]);
    int winners = 0;
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      winners += WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    // Zero winners means a lost request and two a script played twice; both fail here.
    EXPECT_EQ(winners, 1) << "round " << round;
  }
}

TEST(EngineOptions, StepTimeoutFromTheEnvironment) {
  struct Case {
    const char* value;
    double seconds;
  };
  // The leading number counts and the rest is ignored, as with strtod: "3x" gives 3, "0x10" gives
  // 16 and leading blanks are skipped. Text without a number, zero, negative, infinite and NaN
  // values all fall back to 10.
  const Case cases[] = {
      {"", 10.0},    {"2.5", 2.5},  {"3x", 3.0},   {"0", 10.0},    {"-1", 10.0},
      {"abc", 10.0}, {"inf", 10.0}, {"nan", 10.0}, {"0x10", 16.0}, {"  4", 4.0},
  };
  qhui::DriverConfig config;
  config.product = "tawny-lark";
  config.surfaces = {"back", "flavor-cream"};
  for (const Case& c : cases) {
    const qhui::EngineOptions options = qhui::engineOptions(config, fakeEnv({{"QHUI_STEP_TIMEOUT", c.value}}));
    EXPECT_EQ(options.stepTimeout, c.seconds) << c.value;
    // The other options must not move with the timeout, so they are checked again for every value.
    EXPECT_EQ(options.vocabulary.surfaces, config.surfaces);
    EXPECT_EQ(options.startDelay, 1.5);
    EXPECT_EQ(options.platform, "linux");
    EXPECT_TRUE(options.echo);
  }
}

}  // namespace
