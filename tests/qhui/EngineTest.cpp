/*
 * Drives a step engine with scripts, a fake port, a fake input and a hand-moved clock, then checks
 * the JSON lines it writes and the events it sends. load() leaves the clock at 1.50 s with no step
 * started, and later ticks start the steps one after another. A wait ends on the first tick at or
 * past its limit, so on 16 ms ticks a 50 ms settle shows as 64. Hooks in input.onEvent run inside
 * the engine's own input call, so they can change the fakes or tick again in mid-step.
 */
#include <unistd.h>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>

#include "tests/qhui/EngineFixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class Engine : public test_qhui::EngineFixture {};

TEST_F(Engine, TicksOnlyKeepTimeUntilTheStartDelay) {
  writeScript("mark a\n");
  construct(scriptPath());
  tick(1499);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_EQ(port.begins, 0);
  tick(1);
  EXPECT_EQ(port.begins, 1);
  EXPECT_TRUE(records().empty());  // the first step starts on the next tick
  tick();
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(Engine, InfoLineNamesATriggerFileRun) {
  writeScript("");
  // Built by hand because construct() does not set fromFile. The nested folder does not exist yet,
  // so the engine has to create it, and the info line is there before the first tick.
  qhui::Request request;
  request.script = scriptPath();
  request.outDir = outDir() / "deeper" / "still";
  request.fromFile = true;
  engine = std::make_unique<qhui::Engine>(port, input, request, options, now);
  std::ifstream file(request.outDir / "results.jsonl");
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line, "{\"info\":{\"stage\":\"driver-started\",\"platform\":\"linux\",\"trigger\":\"file\"}}");
}

TEST_F(Engine, EmptyScriptWritesOnlyTheInfoAndFinalLines) {
  load("");
  runToEnd();
  EXPECT_THAT(lines(), ElementsAre(StartsWith("{\"info\":"),
                                   "{\"t\":1.52,\"done\":true,\"passed\":0,\"failed\":0,\"skipped\":0}"));
}

TEST_F(Engine, ByteOrderMarkIsDropped) {
  // A hex escape takes in every hex digit that follows. It ends at the m of mark here; a script
  // starting with a to f would need a split literal.
  load("\xEF\xBB\xBFmark a\n");
  runToEnd();
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"step\":\"mark a\",\"ok\":true")));
}

TEST_F(Engine, UnreadableScriptsEndTheRunWithALoadRecord) {
  const std::filesystem::path folder = dir.path() / "scripts";
  std::filesystem::create_directories(folder);
  // Both runs expect t to be 1.50 although the fixture's clock keeps running, because t counts
  // from the engine's construction.
  expectCannotRead(folder, "not a regular file");
  expectCannotRead(dir.path() / "missing.txt", "no such file");
  EXPECT_EQ(port.begins, 0);
}

TEST_F(Engine, ParseErrorEndsTheRunBeforeAnyStep) {
  load("mark a\n\nwait soon\n");
  tick();
  EXPECT_THAT(
      lines(),
      ElementsAre(StartsWith("{\"info\":"),
                  "{\"t\":1.50,\"i\":0,\"line\":3,\"step\":\"parse\",\"ok\":false,\"detail\":\"wait: bad seconds\"}",
                  "{\"t\":1.50,\"done\":true,\"passed\":0,\"failed\":1,\"skipped\":0}"));
  EXPECT_EQ(port.begins, 0);
}

TEST_F(Engine, WaitCompletesAtItsDeadline) {
  load("wait 0\nwait 0.05\nwait 1e300\n");
  // wait 0 ends one tick after it starts; wait 0.05 is still short at 48 ms and ends at 64. The
  // ticks are counted by hand because runToEnd() would use up its limit on the third wait.
  for (int i = 0; i < 10; ++i) tick();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(r[0], HasSubstr("\"step\":\"wait 0\",\"ok\":true,\"ms\":16}"));
  EXPECT_THAT(r[1], HasSubstr("\"step\":\"wait 0.05\",\"ok\":true,\"ms\":64}"));
  // A wait far beyond the clock's range saturates instead of wrapping into the past.
  EXPECT_FALSE(finished());
}

TEST_F(Engine, DurationsRoundHalfAwayFromZero) {
  load("wait 0\nwait 0\n");
  tick();
  // Calls the engine directly because tick() takes whole milliseconds. 2.5 ms rounds up to 3 and
  // 1.499 ms down to 1. The plain tick in between starts the second wait, since a step does not
  // start on the tick that ends the one before.
  now += std::chrono::microseconds(2500);
  engine->tick(now, false);
  tick();
  now += std::chrono::microseconds(1499);
  engine->tick(now, false);
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(r[0], HasSubstr("\"ms\":3}"));
  EXPECT_THAT(r[1], HasSubstr("\"ms\":1}"));
}

TEST_F(Engine, PointerStepsSendInputAtTheTargetCentre) {
  // CUTOFF spans 100 to 140 by 200 to 240, so its centre is 120, 220. The drag by 10 and 40 ends
  // at 130, 180: a positive second number moves up. With steps=2 the halfway point is 125, 200.
  load("click knob:CUTOFF\nrclick knob:PEAK\ndrag knob:CUTOFF 10 40 steps=2 idle=1\nwheel knob:PEAK -1.5\n");
  runToEnd();
  EXPECT_THAT(input.events, ElementsAre("move 120 220", "down L 120 220 1", "up L 120 220 1",  //
                                        "move 220 220", "down R 220 220 1", "up R 220 220 1",  //
                                        "move 120 220", "down L 120 220 1", "dragTo L 125 200", "dragTo L 130 180",
                                        "up L 130 180 1",  //
                                        "move 220 220", "wheel 220 220 -1.5"));
  EXPECT_EQ(port.idles, 3);
}

TEST_F(Engine, DoubleClickSendsItsSecondClickAtLeast60msLater) {
  load("dblclick knob:CUTOFF\n");
  std::vector<qhui::TimePoint> downs;
  input.onEvent = [&](const std::string& event) {
    if (event.starts_with("down")) downs.push_back(now);
  };
  runToEnd();
  EXPECT_THAT(input.events,
              ElementsAre("move 120 220", "down L 120 220 1", "up L 120 220 1", "down L 120 220 2", "up L 120 220 2"));
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_GE(downs[1] - downs[0], std::chrono::milliseconds(60));
  EXPECT_LT(downs[1] - downs[0], std::chrono::milliseconds(60 + 16));
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"ok\":true,\"ms\":128}")));  // 64 + 50 settle, on 16 ms ticks
}

TEST_F(Engine, WheelSettlesWhenItsGesturesEndOrAtTheCap) {
  // A wheel step whose gesture never ends completes 1050 ms after it started, still passing.
  load("wheel knob:CUTOFF 1\nmark next\n");
  input.onEvent = [&](const std::string& event) {
    if (event.starts_with("wheel")) ++port.log.begins;
  };
  runToEnd();
  EXPECT_THAT(records()[0], HasSubstr("\"ok\":true,\"ms\":1056}"));

  // Once the gesture ends, 112 ms after the wheel, the step completes on the next tick.
  nextRun();
  // nextRun() keeps the port, so the log still holds the unmatched begin of the first run. One end
  // at 112 ms is nevertheless enough for the step to finish at 128, because the counts are taken
  // from the step's start.
  load("wheel knob:CUTOFF 1\n");
  const qhui::TimePoint wheelAt = now + std::chrono::milliseconds(16);
  input.onEvent = [&](const std::string& event) {
    if (event.starts_with("wheel")) ++port.log.begins;
  };
  for (int i = 0; i < 20 && !finished(); ++i) {
    tick();
    if (now - wheelAt >= std::chrono::milliseconds(100) && port.log.ends < port.log.begins) ++port.log.ends;
  }
  EXPECT_THAT(records()[0], HasSubstr("\"ok\":true,\"ms\":128}"));
}

TEST_F(Engine, ReturnInAnOpenEntryWaitsForItToClose) {
  // The fake entry stays open, so return runs into its cap, 1056 ms on the tick grid, and still
  // passes. Cmd+Z just settles, although the entry is still open.
  port.entryOpen = true;
  load("key return\nkey Cmd+Z\n");
  runToEnd();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(r[0], HasSubstr("\"ok\":true,\"ms\":1056,\"detail\":\"to editor view\"}"));
  EXPECT_THAT(r[1], HasSubstr("\"ok\":true,\"ms\":64,\"detail\":\"to editor view\"}"));
  EXPECT_THAT(input.events, ElementsAre("key return", "key cmd+z"));
}

TEST_F(Engine, KeyAndTypeFailures) {
  input.keySent = false;
  input.keyDetail = "no key window";
  // Both steps fail on the tick that starts them. A failed key does not end the run, so type gets
  // its own record.
  load("key a\ntype abc\n");
  runToEnd();
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"ok\":false,\"ms\":0,\"detail\":\"no key window\"}"),
                                     HasSubstr("\"ok\":false,\"ms\":0,\"detail\":\"no text entry open\"}")));
}

TEST_F(Engine, SelectorMissAbortsTheRun) {
  load("click knob:NOPE#2\nmark never\n");
  runToEnd();
  // The miss ends the run: the mark gets no record and is not counted as skipped either.
  const auto all = lines();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_THAT(all[1], HasSubstr("\"ok\":false,\"ms\":0,\"detail\":\"no-match knob:NOPE#2; visible: CUTOFF, PEAK\"}"));
  EXPECT_THAT(all[2], HasSubstr("\"done\":true,\"passed\":0,\"failed\":1,\"skipped\":0}"));
  EXPECT_TRUE(input.events.empty());
}

TEST_F(Engine, QuitWritesTheFinalLineOnce) {
  load("quit\n");
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_THAT(input.events, ElementsAre("quit"));

  // Outside the standalone application quit is skipped and the run ends normally.
  nextRun();
  port.isStandalone = false;
  load("quit\n");
  runToEnd();
  EXPECT_THAT(
      records(),
      ElementsAre(HasSubstr("\"ok\":null,\"ms\":0,\"detail\":\"skip: unsupported: quit needs the standalone app\"}")));
  EXPECT_TRUE(input.events.empty());
}

TEST_F(Engine, MenuThatNeverOpensFailsWithNoMenu) {
  options.stepTimeout = 0.5;  // the wait is min(2 s, step timeout)
  load("menu Undo\n");
  runToEnd();
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"ok\":false,\"ms\":512,\"detail\":\"no-menu\"}")));
}

TEST_F(Engine, DrawnMenuItemIsClickedAndMustClose) {
  port.drawnMenuOpen = true;
  port.drawnMenuResult = qhui::Chosen;
  port.drawnMenuRect = {0.0f, 100.0f, 80.0f, 120.0f};
  load("menu Undo\n");
  input.onEvent = [&](const std::string& event) {
    if (event.starts_with("up")) port.drawnMenuOpen = false;
  };
  runToEnd();
  EXPECT_THAT(input.events, ElementsAre("move 40 110", "down L 40 110 1", "up L 40 110 1"));
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"ok\":true,\"ms\":64,\"detail\":\"chose 'Undo'\"}")));
}

TEST_F(Engine, MenuThatStaysOpenAfterTheChoiceFails) {
  // Nothing closes the menu here, so the step gives up after about a second; 1008 is 63 ticks of
  // 16 ms.
  port.drawnMenuOpen = true;
  port.drawnMenuResult = qhui::Chosen;
  load("menu Undo\n");
  runToEnd();
  EXPECT_THAT(
      records(),
      ElementsAre(HasSubstr("\"ok\":false,\"ms\":1008,\"detail\":\"menu stayed open after choosing 'Undo'\"}")));

  // The same for a native menu: the engine cancels it.
  nextRun();
  port.drawnMenuOpen = false;
  input.nativeOpen = true;
  input.closeMenuOnChoice = false;
  load("menu Undo\n");
  runToEnd();
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"detail\":\"menu stayed open after choosing 'Undo'\"}")));
  EXPECT_THAT(input.events, ElementsAre("choose Undo", "cancelNativeMenu"));
}

TEST_F(Engine, MenuItemFailuresCarryTheirDetail) {
  port.drawnMenuResult = qhui::Disabled;
  port.drawnMenuDetail = "item 'Undo' is disabled";
  input.chooseResult = qhui::NoItem;
  input.chooseDetail = "no item 'Redo'";
  load("menu Undo\nmenu Redo\n");
  input.onEvent = [&](const std::string& event) {
    if (event == "choose Redo") input.nativeOpen = true;  // still tracked until the engine cancels it
  };
  // The first menu step fails on this tick with the drawn menu's result. Opening the native menu
  // only now leaves it for the second step, which takes the native answer although the port still
  // reports Disabled.
  tick();
  input.nativeOpen = true;
  runToEnd();
  EXPECT_THAT(records(), ElementsAre(HasSubstr("\"ok\":false,\"ms\":0,\"detail\":\"item 'Undo' is disabled\"}"),
                                     HasSubstr("\"ok\":false,\"ms\":0,\"detail\":\"no item 'Redo'\"}")));
  EXPECT_FALSE(input.nativeOpen);
}

// A click whose release opens a native menu: its tracking loop runs inside the input call and
// fires nested ticks until the menu closes.
class NativeMenu : public test_qhui::EngineFixture {
 protected:
  // The nested ticks re-enter the engine from inside its own input call. The hook reacts to the
  // release alone, so events sent by those ticks do not start a second loop. The limit of 100
  // ticks, 1.6 s, lets a test fail instead of hanging if the menu stays open.
  void openMenuOnRelease() {
    input.onEvent = [&](const std::string& event) {
      if (event != "up L 120 220 1") return;
      input.nativeOpen = true;
      for (int i = 0; i < 100 && input.nativeOpen; ++i) tick(16, true);
    };
  }
};

TEST_F(NativeMenu, NextMenuStepChoosesInsideTheTrackingLoop) {
  openMenuOnRelease();
  load("click knob:CUTOFF\nmenu Reset\nmark after\n");
  runToEnd();
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  // The click is recorded 16 ms after it began, by the first nested tick, while its input call has
  // not yet returned. Waiting for the return would block the script, since the loop runs until the
  // menu closes.
  EXPECT_THAT(r[0], HasSubstr("\"step\":\"click knob:CUTOFF\",\"ok\":true,\"ms\":16,\"detail\":\"opened a menu\"}"));
  EXPECT_THAT(r[1], HasSubstr("\"step\":\"menu Reset\",\"ok\":true,\"ms\":80,\"detail\":\"chose 'Reset'\"}"));
  EXPECT_THAT(input.events, ElementsAre("move 120 220", "down L 120 220 1", "up L 120 220 1", "choose Reset"));
}

TEST_F(NativeMenu, AnyOtherNextStepCancelsTheMenu) {
  openMenuOnRelease();
  load("click knob:CUTOFF\nmark after\n");
  runToEnd();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(
      r[0],
      HasSubstr("\"ok\":true,\"ms\":16,\"detail\":\"opened a menu; the next step is not 'menu', cancelled it\"}"));
  EXPECT_THAT(input.events, ElementsAre("move 120 220", "down L 120 220 1", "up L 120 220 1", "cancelNativeMenu"));
}

TEST_F(NativeMenu, MenuOpenedWhileSettlingIsServedByTheNextStep) {
  load("click knob:CUTOFF\nmenu Reset\n");
  tick();  // the click starts, then settles
  // Opens between two ordinary ticks, without a nested loop. It cuts the settle short: the click
  // ends at 16 ms instead of 64.
  input.nativeOpen = true;
  runToEnd();
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(r[0], HasSubstr("\"ok\":true,\"ms\":16,\"detail\":\"opened a menu\"}"));
  EXPECT_THAT(r[1], HasSubstr("\"ok\":true,\"ms\":80,\"detail\":\"chose 'Reset'\"}"));
}

TEST_F(NativeMenu, MenuLeftOpenIsCancelledBeforeTheNextStep) {
  load("mark a\nmark b\n");
  input.nativeOpen = true;
  input.onEvent = [&](const std::string& event) {
    if (event == "cancelNativeMenu") input.nativeOpen = true;  // a menu that ignores the cancel does not stop the run
  };
  runToEnd();
  EXPECT_EQ(records().size(), 2u);
  EXPECT_THAT(input.events, ElementsAre("cancelNativeMenu", "cancelNativeMenu"));
}

TEST_F(Engine, StepTimeoutCancelsAModalLoopOnce) {
  options.stepTimeout = 1.0;
  load("click knob:CUTOFF\nmark after\n");
  int nestedTicks = 0;
  input.onEvent = [&](const std::string& event) {
    // The press blocks for 190 x 16 = 3040 ms inside the input call. A nested tick notices the 1 s
    // timeout and sends one cancel, which later ticks do not repeat. The click then settles for 64
    // ms more, giving 3104, and the run goes on.
    if (event != "down L 120 220 1") return;
    // A modal loop that ignores the cancel and runs for three seconds.
    for (; nestedTicks < 190; ++nestedTicks) tick(16, true);
  };
  runToEnd();
  EXPECT_EQ(std::count(input.events.begin(), input.events.end(), "cancelModal"), 1);
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(
      r[0],
      HasSubstr(
          "\"ok\":false,\"ms\":3104,\"detail\":\"a modal dialog stayed open; cancelled after the step timeout\"}"));
  EXPECT_THAT(r[1], HasSubstr("\"ok\":true"));
}

TEST_F(Engine, ClosedInputStopsTheRunWithoutFurtherLines) {
  load("click knob:CUTOFF\nmark never\n");
  input.onEvent = [&](const std::string& event) {
    // The input closes in the middle of the click: the release is not sent, the click gets no
    // record and the mark does not start.
    if (event.starts_with("down")) input.isClosed = true;
  };
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_THAT(input.events, ElementsAre("move 120 220", "down L 120 220 1"));
  engine.reset();
  EXPECT_EQ(lines().size(), 1u);  // an unfinished run has no final line
}

TEST_F(Engine, ResponsivenessCountsNestedTicks) {
  load("click knob:CUTOFF\nexpect-responsive 100\nexpect-responsive 20\n");
  input.onEvent = [&](const std::string& event) {
    // A single nested tick after 250 ms is the stall. The first check reports it and starts a new
    // measurement, so the second sees only the 16 ms ticks since then and passes its limit of 20.
    if (event.starts_with("down")) tick(250, true);
  };
  runToEnd();
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_THAT(r[1], HasSubstr("\"ok\":false,\"ms\":0,\"detail\":\"main thread stalled 250 ms (limit 100)\"}"));
  EXPECT_THAT(r[2], HasSubstr("\"ok\":true,\"ms\":0,\"detail\":\"max gap 16 ms\"}"));
}

TEST_F(Engine, ResultsLinesAreEchoedWhenTheFileCannotBeOpened) {
  options.echo = true;
  // A plain file takes the folder's path, so results.jsonl cannot be opened. finished() has
  // nothing to read then, which is why the ticks are counted by hand: load, mark a, final line.
  std::ofstream(outDir()) << "a file where the folder should be";
  testing::internal::CaptureStdout();
  writeScript("mark a\n");
  construct(scriptPath());
  tick(1500);
  tick();
  tick();
  const std::string echoed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(echoed,
            "QHUI {\"info\":{\"stage\":\"driver-started\",\"platform\":\"linux\",\"trigger\":\"env\"}}\n"
            "QHUI {\"t\":1.52,\"i\":1,\"line\":1,\"step\":\"mark a\",\"ok\":true,\"ms\":0}\n"
            "QHUI {\"t\":1.53,\"done\":true,\"passed\":1,\"failed\":0,\"skipped\":0}\n");
}

// Standard output as a pipe whose reader has gone, with SIGPIPE ignored as the app does; then a
// fresh pipe that shows whether anything is still echoed.
TEST_F(Engine, EchoStopsWhenItsReaderHasGoneAndTheRunGoesOn) {
  std::fflush(stdout);
  const int savedStdout = dup(STDOUT_FILENO);
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  // With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE instead of ending
  // the process.
  sigaction(SIGPIPE, &ignore, &before);
  int gone[2];
  int fresh[2];
  ASSERT_EQ(pipe(gone), 0);
  ASSERT_EQ(pipe(fresh), 0);
  close(gone[0]);
  dup2(gone[1], STDOUT_FILENO);

  options.echo = true;
  writeScript("mark a\nmark b\n");
  construct(scriptPath());  // the info line meets the broken pipe
  // Standard output works again and its error flag is cleared next, so a further echo would arrive
  // in this pipe. Silence has to come from the engine remembering the failure.
  dup2(fresh[1], STDOUT_FILENO);
  std::clearerr(stdout);
  runToEnd();
  std::fflush(stdout);
  dup2(savedStdout, STDOUT_FILENO);
  sigaction(SIGPIPE, &before, nullptr);
  // read() reports the end only once every write end is closed. Standard output was one too, until
  // the dup2 above replaced it; one left open would make the read block for good.
  for (int fd : {savedStdout, gone[1], fresh[1]}) close(fd);
  char echoed[64];
  const ssize_t echoedBytes = read(fresh[0], echoed, sizeof echoed);  // every writer closed: 0 is the end
  close(fresh[0]);

  // Checked only after standard output is restored, so that a failure message can be seen.
  EXPECT_EQ(echoedBytes, 0) << "echoed after the reader had gone";
  const auto all = lines();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_THAT(all.back(), HasSubstr("\"done\":true,\"passed\":2,\"failed\":0,\"skipped\":0}"));
}

}  // namespace
