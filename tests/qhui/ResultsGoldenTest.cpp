/*
 * Plays one script through the engine against the fake port and input, then compares the whole
 * results file with a fixed text. The hook on the input acts as the editor, so clicks and drags
 * leave gestures in the port's log for the later expect steps to judge. Passing, failing and
 * skipped steps are all included, and the run continues past the failures to quit.
 */
#include "tests/qhui/EngineFixture.h"

namespace {

class ResultsGolden : public test_qhui::EngineFixture {};

// A whole run against the fakes, read back byte for byte: keys, order, timing, outcomes, escapes.
TEST_F(ResultsGolden, ScriptedRun) {
  // Bare members without outer braces, because the text is placed inside the info object of the
  // first record.
  input.info = "\"window\":{\"w\":869,\"h\":652}";
  port.surfaces["back"] = "unsupported";
  // The editor: a press begins a gesture, each drag move sends PEAK a step higher, a release ends it.
  input.onEvent = [&](const std::string& event) {
    // A click therefore makes a begin and an end but no send, which is why the first
    // expect-gesture fails with sends=0. The drag adds three sends, taking PEAK from 0.25 to 0.55.
    if (event.starts_with("down L"))
      ++port.log.begins;
    else if (event.starts_with("dragTo"))
      port.send(1, port.values[1] + 0.1);
    else if (event.starts_with("up L"))
      ++port.log.ends;
  };
  load(
      "# golden run\n"
      "mark \"a\tb \\\"\n"
      "click knob:CUTOFF\n"
      "expect-gesture\n"
      "drag knob:PEAK 0 60 steps=3\n"
      "expect-gesture\n"
      "expect-param PEAK > 0.5\n"
      "snapshot\n"
      "wait 0.1\n"
      "expect-param PEAK unchanged\n"
      "open flavor-gate\n"
      "close back\n"
      "type x\n"
      "shot front\n"
      "expect-responsive 20\n"
      "quit\n");
  runToEnd();

  // The 15 steps split into 12 passed, 2 failed and 1 skipped, the skip being the one with ok
  // null.
  EXPECT_EQ(contents(),
            R"({"info":{"stage":"driver-started","platform":"linux","trigger":"env","window":{"w":869,"h":652}}}
{"t":1.52,"i":1,"line":2,"step":"mark \"a\tb \\\"","ok":true,"ms":0}
{"t":1.60,"i":2,"line":3,"step":"click knob:CUTOFF","ok":true,"ms":64}
{"t":1.61,"i":3,"line":4,"step":"expect-gesture","ok":false,"ms":0,"detail":"begins=1 ends=1 sends=0 param=-"}
{"t":1.69,"i":4,"line":5,"step":"drag knob:PEAK 0 60 steps=3","ok":true,"ms":64}
{"t":1.71,"i":5,"line":6,"step":"expect-gesture","ok":true,"ms":0,"detail":"begins=1 ends=1 sends=3 param=PEAK"}
{"t":1.72,"i":6,"line":7,"step":"expect-param PEAK > 0.5","ok":true,"ms":0,"detail":"PEAK=0.5500"}
{"t":1.74,"i":7,"line":8,"step":"snapshot","ok":true,"ms":0,"detail":"3 params"}
{"t":1.87,"i":8,"line":9,"step":"wait 0.1","ok":true,"ms":112}
{"t":1.88,"i":9,"line":10,"step":"expect-param PEAK unchanged","ok":true,"ms":0,"detail":"PEAK 0.5500 -> 0.5500"}
{"t":1.90,"i":10,"line":11,"step":"open flavor-gate","ok":true,"ms":0}
{"t":1.92,"i":11,"line":12,"step":"close back","ok":null,"ms":0,"detail":"skip: unsupported surface 'back' on linux"}
{"t":1.93,"i":12,"line":13,"step":"type x","ok":false,"ms":0,"detail":"no text entry open"}
{"t":1.95,"i":13,"line":14,"step":"shot front","ok":true,"ms":0,"detail":"front.png"}
{"t":1.96,"i":14,"line":15,"step":"expect-responsive 20","ok":true,"ms":0,"detail":"max gap 16 ms"}
{"t":1.98,"i":15,"line":16,"step":"quit","ok":true,"ms":0}
{"t":1.98,"done":true,"passed":12,"failed":2,"skipped":1}
)");
  // Counts calls of the port's begin(), not gestures: the log's own begins reaches 2, from the
  // click and the drag.
  EXPECT_EQ(port.begins, 1);
  // The port receives the full path, while the record names just the file.
  EXPECT_EQ(port.shots, std::vector<std::string>{(outDir() / "front.png").string()});
  EXPECT_EQ(input.events.back(), "quit");
}

}  // namespace
