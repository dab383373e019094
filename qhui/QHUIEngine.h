#pragma once
// Plays a parsed UI script against the live editor, one step per timer tick, and writes one
// results line per step. It reaches the plug-in only through a Port and the window only through
// an Input, so it runs unchanged against fakes.

#include <cstdint>
#include <string>
#include <vector>

#include "qhui/QHUIDriver.h"
#include "qhui/QHUIPort.h"
#include "qhui/QHUIRequest.h"
#include "qhui/QHUIResultsFile.h"
#include "qhui/QHUIScript.h"
#include "qhui/QHUITime.h"

namespace qhui {

class Engine {
 public:
  enum Status : std::int32_t {
    Ok = 0,
    Fail = 1,
    Skip = 2,
    Abort = 3,  // failed, and the run stops after this step
  };

  struct Outcome {
    std::int32_t status = Ok;
    std::string detail;
  };

  // Gesture log counts; param is the last sent parameter, -1 when none.
  struct Counts {
    std::int32_t begins = 0;
    std::int32_t ends = 0;
    std::int32_t sends = 0;
    std::int32_t param = -1;
  };

  // The extra condition a settling step waits for besides the settle time.
  enum class SettleOn : int {
    Time = 0,
    Gestures = 1,
    TextEntry = 2,
  };

  enum class Phase : std::int32_t {
    Idle = 0,
    Wait,
    Settle,
    MenuWait,
    MenuClose,
    SecondClick,
    NativeChoice,  // a native menu item was chosen from inside a nested tick
  };

  // Opens the results file (see ResultsFile) and writes the info line.
  Engine(Port& plugin, Input& window, Request run, EngineOptions settings, TimePoint time);
  // Closes the results file without a final line: an unfinished run has none.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One timer beat. A nested tick (fired inside a menu-tracking or modal loop that an input call
  // entered) only serves native menus and the step timeout.
  void tick(TimePoint time, bool nested);

 private:
  // The step machine. Every operation works at the latest tick's time, `now`.
  void begin();
  void nestedTick();
  void advance();
  void startNext();
  void start(std::uint64_t index);
  void startSurface(const Step& step);
  void startPointer(const Step& step);
  void startKey(const Step& step);
  void startType(const Step& step);
  void startQuit();
  void pointer(const Step& step, const Rect& rect);
  void press(MouseButton button, float x, float y);
  void drag(const Step& step, float x, float y);
  void secondClick();
  void settle(Outcome outcome, SettleOn on);
  bool settled();
  void pollMenu();
  void waitMenu();
  void nativeMenu();
  bool openedNativeMenu();
  void complete(Outcome outcome);
  bool stillCurrent(std::int64_t index);
  void click(const Rect& rect);
  Counts counts();
  Counts since(const Counts& before);
  const Step& currentStep() const;

  // The results side.
  void emitInfo();
  void emit(const std::string& line);
  std::string stamp(TimePoint time) const;
  void record(std::uint64_t index, const Outcome& outcome);
  void recordLoad(int line, const std::string& step, const std::string& detail);
  void finish();
  std::string text(const Counts& counts);
  Outcome snapshotParams();
  Outcome shot(const Step& step);
  Outcome expectParam(const Step& step);
  Outcome expectGesture(const Step& step);
  Outcome expectText(const Step& step);
  Outcome expectVisible(const Step& step);
  Outcome expectResponsive(const Step& step);

  Port& port;
  Input& input;
  Request request;
  EngineOptions options;
  ResultsFile file;
  std::vector<Step> steps;
  std::uint64_t next = 0;
  TimePoint startTime;
  TimePoint beginAt;
  TimePoint lastTick;
  TimePoint now;
  double maxGapMs = 0.0;
  bool started = false;
  bool done = false;
  std::int32_t passed = 0;
  std::int32_t failed = 0;
  std::int32_t skipped = 0;
  std::vector<double> snapshot;
  bool haveSnapshot = false;
  bool haveLastInput = false;
  Counts lastInput;
  std::int64_t current = -1;
  Phase phase = Phase::Idle;
  TimePoint stepStart;
  TimePoint deadline;
  TimePoint settleAt;
  Counts stepCounts;
  Outcome pending;
  SettleOn settleOn = SettleOn::Time;
  bool modalCancelled = false;
  bool menuCancelled = false;
  bool menuCancelPending = false;
  Rect clickRect;
};

}  // namespace qhui
