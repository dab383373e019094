/*
 * Plays the script as a state machine that tick drives: a step starts, may wait in a phase over
 * later ticks, and ends in complete, which records it and sets current back to -1. Steps that send
 * input usually pass through settle, which holds their outcome in pending until the editor has had
 * time to react. An input call can run a nested tick before it returns, or tear the driver down,
 * so the code after it checks stillCurrent or closed before it goes on. Native menus opened inside
 * such a call are served by nestedTick, which may finish the opening step and begin the menu step.
 */
#include "qhui/QHUIEngine.h"
#include "qhui/QHUIScriptFile.h"

#include <algorithm>

namespace qhui {
namespace {

// A counter going from 2147483647 to -2147483648 gives 1.
std::int32_t difference(std::int32_t after, std::int32_t before) {
  // Modular, so counters that wrapped never meet signed overflow.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(after) - static_cast<std::uint32_t>(before));
}

std::string chosenDetail(const std::string& item, const std::string& detail) {
  return detail.empty() ? "chose '" + item + "'" : detail;
}

std::string stayedOpen(const std::string& item) { return "menu stayed open after choosing '" + item + "'"; }

float centreX(const Rect& rect) { return (rect.left + rect.right) * 0.5f; }
float centreY(const Rect& rect) { return (rect.top + rect.bottom) * 0.5f; }

}  // namespace

// The initialisers depend on the order of the member declarations: file reads request.outDir and
// beginAt reads options.startDelay, so request and options must stay declared before them.
Engine::Engine(Port& plugin, Input& window, Request run, EngineOptions settings, TimePoint time)
    : port(plugin),
      input(window),
      request(std::move(run)),
      options(std::move(settings)),
      file(request.outDir),
      startTime(time),
      beginAt(later(time, options.startDelay)),
      lastTick(time),
      now(time) {
  emitInfo();
}

Engine::~Engine() = default;

void Engine::tick(TimePoint time, bool nested) {
  now = time;
  if (started) {
    // A finished run keeps only its clock going; no step or menu is touched again.
    if (done) {
      lastTick = now;
      return;
    }
    // Nested ticks count here too, so a menu loop that keeps ticking does not show up as one long
    // gap.
    maxGapMs = std::max(milliseconds(now - lastTick), maxGapMs);
    lastTick = now;
    if (!nested) {
      advance();
      return;
    }
  } else {
    lastTick = now;
    if (done) return;
    if (!nested) {
      if (now < beginAt) return;
      started = true;
      begin();
      lastTick = now;
      maxGapMs = 0.0;
      return;
    }
  }
  nestedTick();
}

// A script that cannot be read or parsed gets one load record and ends the run before any step. On
// success the first step starts on a later tick.
void Engine::begin() {
  std::string text, why;
  if (!readScriptFile(request.script, text, why)) {
    recordLoad(0, "load " + request.script.string(), "cannot read script: " + why);
    finish();
    return;
  }
  // Drops a UTF-8 byte order mark, which would otherwise be parsed as part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  ParseResult parsed = parse(text, options.vocabulary);
  if (!parsed.ok) {
    recordLoad(parsed.line, "parse", parsed.error);
    finish();
    return;
  }
  steps = std::move(parsed.steps);
  port.begin();
}

// Inside a menu-tracking or modal loop: serve native menus, and cancel a modal loop that keeps
// the step busy past the step timeout (once per step).
void Engine::nestedTick() {
  if (current < 0) return;
  if (input.nativeMenuOpen()) {
    nativeMenu();
    return;
  }
  if (!modalCancelled && seconds(now - stepStart) > options.stepTimeout) {
    // Set before the call so that a tick arriving during it cannot cancel again; complete later
    // reads the flag to turn an Ok into a failure.
    modalCancelled = true;
    input.cancelModal();
  }
}

void Engine::advance() {
  if (current < 0) {
    startNext();
    return;
  }
  switch (phase) {
    case Phase::Wait:
      if (now >= deadline) complete({Ok, {}});
      break;
    case Phase::Settle:
      // Catches a native menu that an input call left open after returning. Menu steps are
      // excluded because their own menu may still be closing.
      if (input.nativeMenuOpen() && currentStep().isInput() && currentStep().kind != Step::Kind::Menu) {
        openedNativeMenu();
        return;
      }
      // Reaching the deadline is not a failure: the step completes with its pending outcome even
      // if the extra condition was never met.
      if (settled() || now >= deadline) complete(pending);
      break;
    case Phase::MenuWait:
    case Phase::MenuClose:
      pollMenu();
      break;
    case Phase::SecondClick:
      if (now >= deadline) secondClick();
      break;
    case Phase::NativeChoice:
      // An ordinary tick here means the tracking loop has been left, so the outcome stored by
      // nativeMenu can settle.
      settle(pending, SettleOn::Time);
      break;
    case Phase::Idle:
      break;
  }
}

void Engine::startNext() {
  if (next >= steps.size()) {
    finish();
    return;
  }
  // A native menu left open by the previous step would swallow this step's input.
  if (input.nativeMenuOpen() && steps[next].kind != Step::Kind::Menu && !menuCancelPending) {
    // The cancel is asked for once. The following tick goes on even if the menu is still there, so
    // a stubborn menu cannot stall the run.
    menuCancelPending = true;
    input.cancelNativeMenu();
    return;
  }
  menuCancelPending = false;
  // next moves on before the step runs, because openedNativeMenu may look at the following step
  // while this one is still inside an input call.
  start(next++);
}

void Engine::start(std::uint64_t index) {
  const bool afterInput = index > 0 && steps[index - 1].isInput();
  current = static_cast<std::int64_t>(index);
  stepStart = now;
  modalCancelled = false;
  phase = Phase::Idle;

  const Step& step = steps[index];
  // A menu step serving the menu its previous step opened measures the gestures of both.
  const bool menuOpen = step.kind == Step::Kind::Menu && afterInput && (port.menuOpen() || input.nativeMenuOpen());
  // The baseline that complete subtracts. If a click takes begins from 4 to 5 and the menu step
  // takes ends from 4 to 5, keeping the click's baseline lets the menu step report one of each.
  if (step.isInput() && !menuOpen) stepCounts = counts();

  switch (step.kind) {
    case Step::Kind::Wait:
      phase = Phase::Wait;
      deadline = later(now, step.value);
      break;
    case Step::Kind::Mark:
      complete({Ok, {}});
      break;
    case Step::Kind::Open:
    case Step::Kind::Close:
      startSurface(step);
      break;
    case Step::Kind::Click:
    case Step::Kind::DblClick:
    case Step::Kind::RClick:
    case Step::Kind::Drag:
    case Step::Kind::Wheel:
      startPointer(step);
      break;
    case Step::Kind::Key:
      startKey(step);
      break;
    case Step::Kind::Type:
      startType(step);
      break;
    case Step::Kind::Menu:
      phase = Phase::MenuWait;
      // The wait for a menu is at most two seconds: a step timeout of 10 gives 2, one of 1.5 gives
      // 1.5. Polling at once serves a menu that is already open.
      deadline = later(now, std::min(2.0, options.stepTimeout));
      pollMenu();
      break;
    case Step::Kind::Snapshot:
      complete(snapshotParams());
      break;
    case Step::Kind::ExpectParam:
      complete(expectParam(step));
      break;
    case Step::Kind::ExpectGesture:
    case Step::Kind::ExpectNoGesture:
      complete(expectGesture(step));
      break;
    case Step::Kind::ExpectText:
      complete(expectText(step));
      break;
    case Step::Kind::ExpectVisible:
    case Step::Kind::ExpectHidden:
      complete(expectVisible(step));
      break;
    case Step::Kind::ExpectResponsive:
      complete(expectResponsive(step));
      break;
    case Step::Kind::Shot:
      complete(shot(step));
      break;
    case Step::Kind::Quit:
      startQuit();
      break;
  }
}

void Engine::startSurface(const Step& step) {
  const std::string result = port.surface(step.arg, step.kind == Step::Kind::Open);
  if (result.empty())
    complete({Ok, {}});
  else if (result == "unsupported")
    complete({Skip, "unsupported surface '" + step.arg + "' on " + options.platform});
  else
    complete({Fail, result});
}

void Engine::startPointer(const Step& step) {
  Rect rect;
  std::string visible;
  if (!port.resolve(step.selector, rect, visible)) {
    // Abort rather than Fail, so a selector that matches nothing ends the whole run.
    complete({Abort, "no-match " + step.selector.text() + "; visible: " + visible});
    return;
  }
  const std::int64_t index = current;
  pointer(step, rect);
  // If a right click opened a native menu, a nested tick may already have completed this step and
  // started the next one; settling here would overwrite that step's phase and pending outcome.
  if (!stillCurrent(index)) return;
  if (step.kind == Step::Kind::DblClick) {
    clickRect = rect;
    phase = Phase::SecondClick;
    // Leaves at least 60 ms between the presses; the second goes out on the first ordinary tick
    // after that.
    deadline = later(now, 0.060);
    return;
  }
  settle({Ok, {}}, step.kind == Step::Kind::Wheel ? SettleOn::Gestures : SettleOn::Time);
}

void Engine::startKey(const Step& step) {
  KeyCombo combo;
  if (!parseKeyCombo(step.arg, combo)) {
    complete({Fail, "bad key"});
    return;
  }
  Rect entry;
  std::string entryText;
  // Asked before the key is sent, since the key itself may close the entry.
  const bool entryOpen = port.textEntry(entry, entryText);
  const std::int64_t index = current;
  std::string detail;
  const bool sent = input.key(combo, detail);
  if (!stillCurrent(index)) return;
  if (!sent) {
    complete({Fail, detail});
    return;
  }
  // Return or escape in an open entry closes it; the step waits for that.
  const bool closesEntry = entryOpen && (combo.key == "return" || combo.key == "escape");
  settle({Ok, detail}, closesEntry ? SettleOn::TextEntry : SettleOn::Time);
}

void Engine::startType(const Step& step) {
  Rect entry;
  std::string entryText;
  if (!port.textEntry(entry, entryText)) {
    complete({Fail, "no text entry open"});
    return;
  }
  const std::int64_t index = current;
  input.text(step.arg);
  if (!stillCurrent(index)) return;
  settle({Ok, {}}, SettleOn::Time);
}

void Engine::startQuit() {
  if (!port.standalone()) {
    complete({Skip, "unsupported: quit needs the standalone app"});
    return;
  }
  complete({Ok, {}});
  // The results are finished before the application is asked to terminate, so the quit step's own
  // record does not depend on what happens during shutdown.
  finish();
  input.quit();
}

void Engine::pointer(const Step& step, const Rect& rect) {
  const std::int64_t index = current;
  const float x = centreX(rect);
  const float y = centreY(rect);
  input.move(x, y);
  if (!stillCurrent(index)) return;
  switch (step.kind) {
    case Step::Kind::Click:
    case Step::Kind::DblClick:
      press(MouseButton::Left, x, y);
      break;
    case Step::Kind::RClick:
      press(MouseButton::Right, x, y);
      break;
    case Step::Kind::Drag:
      drag(step, x, y);
      break;
    case Step::Kind::Wheel:
      input.wheel(x, y, step.value);
      break;
    default:
      break;
  }
}

void Engine::press(MouseButton button, float x, float y) {
  const std::int64_t index = current;
  input.down(button, x, y, 1);
  // A press that ended the step through a nested tick gets no release from here.
  if (!stillCurrent(index)) return;
  input.up(button, x, y, 1);
}

// A positive dy moves the pointer up.
void Engine::drag(const Step& step, float x, float y) {
  const std::int64_t index = current;
  const auto dx = static_cast<float>(step.dx);
  const auto dy = static_cast<float>(step.dy);
  const int moves = step.steps;
  input.down(MouseButton::Left, x, y, 1);
  for (int i = 1; i <= moves; ++i) {
    if (!stillCurrent(index)) return;
    if (step.idle) port.idle();
    // Each point is computed from the start, so rounding does not build up. With dx 100, dy 20 and
    // four moves, the first lands at x + 25, y - 5, and the last exactly at the release point.
    const float f = static_cast<float>(i) / static_cast<float>(moves);
    input.dragTo(MouseButton::Left, x + dx * f, y - dy * f);
  }
  if (!stillCurrent(index)) return;
  if (step.idle) port.idle();
  input.up(MouseButton::Left, x + dx, y - dy, 1);
}

// The second press of a double click, at the first one's point.
void Engine::secondClick() {
  const std::int64_t index = current;
  const float x = centreX(clickRect);
  const float y = centreY(clickRect);
  input.down(MouseButton::Left, x, y, 2);
  if (!stillCurrent(index)) return;
  input.up(MouseButton::Left, x, y, 2);
  if (!stillCurrent(index)) return;
  settle({Ok, {}}, SettleOn::Time);
}

// Takes the outcome by value because callers pass pending itself. With a settle time of 250 ms the
// step can complete after 0.25 s and gives up waiting at 1.25 s.
void Engine::settle(Outcome outcome, SettleOn on) {
  pending = std::move(outcome);
  settleOn = on;
  phase = Phase::Settle;
  settleAt = later(now, port.settleMs() / 1000.0);
  deadline = later(settleAt, 1.0);
}

bool Engine::settled() {
  if (now < settleAt) return false;
  switch (settleOn) {
    case SettleOn::Time:
      return true;
    case SettleOn::TextEntry: {
      Rect entry;
      std::string entryText;
      return !port.textEntry(entry, entryText);
    }
    case SettleOn::Gestures: {
      const QHUIGestureLog* log = port.gestures();
      const std::int32_t begins = log ? log->begins : 0;
      const std::int32_t ends = log ? log->ends : 0;
      // Compares changes since the baseline, not totals. One new begin without its end gives 1
      // against 0 and keeps waiting; with no log both sides are 0.
      return difference(begins, stepCounts.begins) == difference(ends, stepCounts.ends);
    }
  }
  return true;
}

void Engine::pollMenu() {
  if (phase != Phase::MenuClose) {
    waitMenu();
    return;
  }
  // Either kind of menu still showing holds the step, and past the deadline turns the choice into
  // a failure.
  if (port.menuOpen() || input.nativeMenuOpen()) {
    if (now >= deadline) {
      input.cancelNativeMenu();
      complete({Fail, stayedOpen(currentStep().arg)});
    }
    return;
  }
  settle(pending, SettleOn::Time);
}

void Engine::waitMenu() {
  const std::int64_t index = current;
  const std::string& item = currentStep().arg;
  std::string detail;
  if (input.nativeMenuOpen()) {
    const int result = input.chooseNativeMenu(item, detail);
    if (!stillCurrent(index)) return;
    if (result != Chosen) {
      input.cancelNativeMenu();
      complete({Fail, detail});
      return;
    }
    // Choosing an item is not yet success: the outcome is held until pollMenu sees the menu gone.
    pending = {Ok, chosenDetail(item, detail)};
    phase = Phase::MenuClose;
    deadline = later(now, 1.0);
    return;
  }

  Rect rect;
  // A missing or disabled item fails at once; only the absence of a menu is retried, until the
  // deadline.
  switch (port.menuItem(item, rect, detail)) {
    case NoItem:
    case Disabled:
      complete({Fail, detail});
      return;
    case Chosen:
      click(rect);
      if (input.closed()) return;
      pending = {Ok, chosenDetail(item, detail)};
      phase = Phase::MenuClose;
      deadline = later(now, 1.0);
      if (!port.menuOpen()) settle(pending, SettleOn::Time);
      return;
    case NoMenu:
      if (now >= deadline) complete({Fail, "no-menu"});
      return;
  }
}

// A nested tick with a native menu open: the menu was opened by the running input step, or it
// is the menu a menu step chose from and that has not closed yet.
void Engine::nativeMenu() {
  if (phase == Phase::NativeChoice) {
    // Later nested ticks while the chosen menu closes. After the deadline it is cancelled once,
    // and the stored outcome becomes a failure.
    if (!menuCancelled && now >= deadline) {
      input.cancelNativeMenu();
      menuCancelled = true;
      pending = {Fail, stayedOpen(currentStep().arg)};
    }
    return;
  }
  if (!openedNativeMenu()) return;

  // The menu step starts here, inside the tracking loop, keeping the opener's gesture counts.
  current = static_cast<std::int64_t>(next++);
  stepStart = now;
  modalCancelled = false;
  menuCancelled = false;
  phase = Phase::NativeChoice;
  const std::string& item = currentStep().arg;
  std::string detail;
  const int result = input.chooseNativeMenu(item, detail);
  if (input.closed()) return;
  if (result == Chosen) {
    pending = {Ok, chosenDetail(item, detail)};
    deadline = later(now, 1.0);
    return;
  }
  pending = {Fail, detail};
  input.cancelNativeMenu();
  // Keeps later nested ticks from replacing the reason for the failure with the stayed-open
  // message.
  menuCancelled = true;
}

// Completes the input step that opened a native menu; true when the next step is the menu step
// that serves it, otherwise the menu is cancelled.
bool Engine::openedNativeMenu() {
  const bool nextIsMenu = next < steps.size() && steps[next].kind == Step::Kind::Menu;
  // A step already settling with a bad outcome keeps it; otherwise the open menu itself counts as
  // success.
  if (phase == Phase::Settle && pending.status != Ok)
    complete(pending);
  else
    complete({Ok, nextIsMenu ? "opened a menu" : "opened a menu; the next step is not 'menu', cancelled it"});
  // done is read after complete, which ends the run on an Abort; a menu step must not start then.
  const bool serve = nextIsMenu && !done;
  if (!serve) input.cancelNativeMenu();
  return serve;
}

void Engine::complete(Outcome outcome) {
  // With no step running there is nothing to record, so a second completion has no effect.
  if (current < 0) return;
  if (currentStep().isInput()) {
    lastInput = since(stepCounts);
    haveLastInput = true;
  }
  // Only an Ok is overridden, so a step that failed for its own reason still reports that one.
  if (outcome.status == Ok && modalCancelled)
    record(static_cast<std::uint64_t>(current), {Fail, "a modal dialog stayed open; cancelled after the step timeout"});
  else
    record(static_cast<std::uint64_t>(current), outcome);
  current = -1;
  phase = Phase::Idle;
  if (outcome.status == Abort) finish();
}

// An input call may have torn the driver down, or a nested tick may have finished the step.
bool Engine::stillCurrent(std::int64_t index) { return !input.closed() && current == index; }

// Unlike press, this stops only when the driver is closed, so the release still goes out if a
// nested tick ended the step.
void Engine::click(const Rect& rect) {
  const float x = centreX(rect);
  const float y = centreY(rect);
  input.move(x, y);
  if (input.closed()) return;
  input.down(MouseButton::Left, x, y, 1);
  if (input.closed()) return;
  input.up(MouseButton::Left, x, y, 1);
}

Engine::Counts Engine::counts() {
  const QHUIGestureLog* log = port.gestures();
  if (!log) return {};
  return {log->begins, log->ends, log->sends, log->lastSendParam};
}

Engine::Counts Engine::since(const Counts& before) {
  // param is not a difference but the latest value in the log, so it tells of this step only when
  // sends has changed.
  Counts after = counts();
  after.begins = difference(after.begins, before.begins);
  after.ends = difference(after.ends, before.ends);
  after.sends = difference(after.sends, before.sends);
  return after;
}

// Valid only while a step is running; a current of -1 would become a huge index.
const Step& Engine::currentStep() const { return steps[static_cast<std::size_t>(current)]; }

}  // namespace qhui
