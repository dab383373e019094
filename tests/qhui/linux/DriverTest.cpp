// The driver on a main loop with a fake clock: its timer plays the script, nested loops tick it
// again, and it can be destroyed between ticks or from inside one.
#include "tests/qhui/linux/LinuxFixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "qhui/QHUIOptions.h"
#include "qhui/linux/LinuxDriver.h"
#include "tests/qhui/Fakes.h"
#include "tests/support/FileSystemKit.h"

namespace {

using test_qhui_linux::LinuxFixture;

// A port that tells when it is destroyed.
class ObservedPort : public test_qhui::FakePort {
 public:
  // The box runs from 100,100 to 200,200, so its centre is the 150,150 seen in the log.
  explicit ObservedPort(bool& destroyed) : mDestroyed(destroyed) { targets["knob:BOX"] = {100.f, 100.f, 200.f, 200.f}; }
  ~ObservedPort() override { mDestroyed = true; }

 private:
  // A reference to the test's own flag, because the port is gone when the flag is read. The flag
  // must outlive the port.
  bool& mDestroyed;
};

class Driver : public LinuxFixture {
 protected:
  Driver() {
    options.echo = false;
    // Gives an open prompt its nested loop: it turns the fixture's loop until the prompt is
    // finished. The quit request is a second way out, without which a prompt that stays open would
    // hold the test.
    graphics->SetModalLoop([this](const std::function<bool()>& finished) {
      while (!finished() && !loop.QuitRequested()) loop.RunOnce(/*nested=*/true);
    });
  }

  void start(const std::string& script, std::function<qhui::WindowFacts()> windowFacts = nullptr) {
    // The stream is a temporary, so the file is closed and complete before the driver is built.
    // Tests that change options must do so before calling start.
    std::ofstream(dir.path() / "run.txt") << script;
    qhui::Request request;
    request.script = dir.path() / "run.txt";
    request.outDir = dir.path() / "out";
    driver = std::make_unique<qhui::LinuxDriver>(*graphics, loop, std::make_unique<ObservedPort>(portDestroyed),
                                                 request, options, std::move(windowFacts), [this] { return now; });
  }

  // The info line comes first, then one line for each finished step, then the final line if the
  // run completes. A missing file gives an empty list.
  std::vector<std::string> results() const {
    std::ifstream file(dir.path() / "out" / "results.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  test_support::TempFolder dir;
  qhui::EngineOptions options;
  std::unique_ptr<qhui::Driver> driver;
  bool portDestroyed = false;
};

TEST_F(Driver, TheLoopsTimerPlaysTheScriptAfterTheStartDelay) {
  start("click knob:BOX\n");
  // Nothing may be sent by 1490 ms, and both press and release must be out by 1690, so the start
  // delay ends between them.
  runFor(1490);
  EXPECT_TRUE(log.empty());
  runFor(200);
  EXPECT_EQ(log, (std::vector<std::string>{"down L 150,150", "up L 150,150"}));
  runFor(200);
  const std::vector<std::string> lines = results();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("\"step\":\"click knob:BOX\",\"ok\":true"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"done\":true,\"passed\":1,\"failed\":0"), std::string::npos) << lines[2];
}

// The editor opens, and starts the driver, before its window is shown; the info line must tell
// the window as the script will find it.
TEST_F(Driver, TheInfoLineTellsTheWindowAsShownAfterTheEditorOpened) {
  qhui::WindowFacts window;
  start("mark a\n", [&window] { return window; });
  // Changed only after start, so a driver that asked for the facts while it was built would report
  // the old ones.
  window = {true, true, true};
  runFor(20);
  const std::vector<std::string> lines = results();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"windowVisible\":true,\"windowOnScreen\":true,\"keyWindow\":true"), std::string::npos)
      << lines[0];
}

TEST_F(Driver, DestroyedBetweenTicksItFreesEverythingAtOnceAndNeverTicksAgain) {
  start("click knob:BOX\n");
  runFor(100);
  driver.reset();
  EXPECT_TRUE(portDestroyed);
  // Runs well past the start delay, so a timer that was left behind would show up as a click in
  // the log.
  runFor(3000);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(results().size(), 1u);  // the info line: an unfinished run has no final line
}

TEST_F(Driver, DestroyedInsideATickItStopsAfterThatInputAndFreesWhenTheTickReturns) {
  // Starts as true, so the test also fails if the press never arrives.
  bool portDestroyedInsideTick = true;
  // The press is sent from within the driver's tick, so this destroys the driver while its own
  // code is still running. The port has to live until that tick returns.
  control->onDown = [&] {
    driver.reset();
    portDestroyedInsideTick = portDestroyed;
  };
  start("click knob:BOX\nclick knob:BOX\n");
  runFor(3000);
  EXPECT_FALSE(portDestroyedInsideTick);
  EXPECT_TRUE(portDestroyed);
  EXPECT_EQ(log, std::vector<std::string>{"down L 150,150"});  // no release, no second click
  EXPECT_EQ(results().size(), 1u);
}

TEST_F(Driver, APromptLeftOpenIsCancelledByANestedTickAfterTheStepTimeout) {
  // Shortens the step timeout to one second, so that it passes well within the run below; other
  // variables read as empty.
  const auto env = [](const char* name) { return std::string(name) == "QHUI_STEP_TIMEOUT" ? "1" : ""; };
  options = qhui::engineOptions(qhui::DriverConfig{}, env);
  // The assignment above replaced the options as a whole, including the echo setting made by the
  // fixture.
  options.echo = false;
  std::string chosen = "unset";
  Clock::time_point promptClosed;
  control->onDown = [&] {
    // PromptForFile does not return until the nested loop ends, so the tick that sent the press is
    // still waiting here. Cancelling comes from a later tick inside that loop, and a cancelled
    // prompt clears the name.
    std::string name = "mine.tlpreset";
    std::string folder = dir.path().string();
    graphics->PromptForFile(name, folder, iplug::igraphics::EFileAction::Save, "tlpreset");
    chosen = name;
    promptClosed = now;
  };
  start("click knob:BOX\nmark after\n");
  runFor(1500);
  // The clock stands at the end of the start delay, so the step's time is measured from here. The
  // bounds below allow 100 ms beyond the one-second timeout.
  const Clock::time_point stepStart = now;
  runFor(3000);
  EXPECT_EQ(chosen, "");
  EXPECT_GE(promptClosed - stepStart, std::chrono::milliseconds(1000));
  EXPECT_LT(promptClosed - stepStart, std::chrono::milliseconds(1100));
  const std::vector<std::string> lines = results();
  // Info line, failed click, passed mark and final line: a failed step does not end the run.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("\"ok\":false"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\"detail\":\"a modal dialog stayed open; cancelled after the step timeout\""),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("\"step\":\"mark after\",\"ok\":true"), std::string::npos) << lines[2];
}

TEST_F(Driver, OnlyOneRunStartsInAProcessAndRefusalsBeforeTheClaimDoNotCount) {
  std::ofstream(dir.path() / "run.txt") << "mark a\n";
  // setenv copies the text, so the temporary path may go away after the call.
  setenv("QHUI_SCRIPT", (dir.path() / "run.txt").c_str(), 1);
  setenv("QHUI_OUT", (dir.path() / "out").c_str(), 1);
  qhui::DriverConfig config;
  config.product = "tawny-lark";
  bool destroyed = false;

  // Refused for want of graphics. The port was handed over and is destroyed all the same, and the
  // request stays open for the next call.
  EXPECT_EQ(qhui::startIfRequested(config, nullptr, &loop, std::make_unique<ObservedPort>(destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(qhui::requested("tawny-lark"));

  std::unique_ptr<qhui::Driver> first =
      qhui::startIfRequested(config, graphics, &loop, std::make_unique<ObservedPort>(portDestroyed));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(qhui::requested("tawny-lark"));

  destroyed = false;
  EXPECT_EQ(qhui::startIfRequested(config, graphics, &loop, std::make_unique<ObservedPort>(destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
  // Ending the run does not give the claim back, so the next start is refused too. Within one
  // process this is the only test that can start a run through startIfRequested; the others build
  // LinuxDriver directly.
  first.reset();
  EXPECT_EQ(qhui::startIfRequested(config, graphics, &loop, std::make_unique<ObservedPort>(destroyed)), nullptr);
  unsetenv("QHUI_SCRIPT");
  unsetenv("QHUI_OUT");
}

}  // namespace
