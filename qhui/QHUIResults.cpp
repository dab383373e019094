// The output side of the step engine: the results file with its echo, and the steps that check
// or report instead of driving the editor.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "qhui/QHUIEngine.h"
#include "qhui/QHUIText.h"

namespace qhui {
namespace {

constexpr double kTolerance = 1e-4;
// How far an open text entry may lie outside its target and still count as being at it.
constexpr float kEntrySlack = 2.0f;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Code-point index of the first character where got and wanted differ.
int firstDifference(const std::string& got, const std::string& wanted) {
  const auto [gotEnd, wantedEnd] = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
  const auto prefix = static_cast<std::size_t>(gotEnd - got.begin());
  int index = codePoints(got.substr(0, prefix));
  // A difference inside a multi-byte character belongs to that character.
  if (index > 0 && prefix < got.size() && isContinuation(got[prefix])) --index;
  return index;
}

}  // namespace

void Engine::emitInfo() {
  std::string line = "{\"info\":{\"stage\":\"driver-started\",\"platform\":" + jsonString(options.platform) +
                     ",\"trigger\":" + (request.fromFile ? "\"file\"" : "\"env\"");
  const std::string extra = input.infoJson();
  if (!extra.empty()) line += "," + extra;
  emit(line + "}}\n");
}

// A results file that cannot be written is told once on standard error (see ResultsFile); the
// run and its echo go on without it. Once
// the reader of standard output has gone (EPIPE; the app ignores SIGPIPE) nobody will read the
// echo again, so it stops; the run and its results file go on.
void Engine::emit(const std::string& line) {
  file.write(line);
  if (options.echo) {
    const std::string echoed = "QHUI " + line;
    errno = 0;
    const bool written = std::fwrite(echoed.data(), 1, echoed.size(), stdout) == echoed.size();
    if ((std::fflush(stdout) != 0 || !written) && errno == EPIPE) options.echo = false;
  }
}

std::string Engine::stamp(TimePoint time) const { return "{\"t\":" + fixed(seconds(time - startTime), 2); }

void Engine::record(std::uint64_t index, const Outcome& outcome) {
  const Step& step = steps[index];
  static constexpr const char* kOk[] = {"true", "false", "null", "false"};
  std::string line = stamp(now) + ",\"i\":" + std::to_string(index + 1) + ",\"line\":" + std::to_string(step.line) +
                     ",\"step\":" + jsonString(step.text) + ",\"ok\":" + kOk[outcome.status] +
                     ",\"ms\":" + std::to_string(std::llround(milliseconds(now - stepStart)));
  if (!outcome.detail.empty())
    line += ",\"detail\":" + jsonString(outcome.status == Skip ? "skip: " + outcome.detail : outcome.detail);
  emit(line + "}\n");
  if (outcome.status == Ok)
    ++passed;
  else if (outcome.status == Skip)
    ++skipped;
  else
    ++failed;
}

void Engine::recordLoad(int line, const std::string& step, const std::string& detail) {
  emit(stamp(now) + ",\"i\":0,\"line\":" + std::to_string(line) + ",\"step\":" + jsonString(step) +
       ",\"ok\":false,\"detail\":" + jsonString(detail) + "}\n");
  ++failed;
}

void Engine::finish() {
  if (done) return;
  done = true;
  emit(stamp(now) + ",\"done\":true,\"passed\":" + std::to_string(passed) + ",\"failed\":" + std::to_string(failed) +
       ",\"skipped\":" + std::to_string(skipped) + "}\n");
  file.close();
}

std::string Engine::text(const Counts& counts) {
  // A log naming a parameter the port does not have shows no identifier rather than asking for it.
  const bool known = counts.param >= 0 && counts.param < port.paramCount();
  return "begins=" + std::to_string(counts.begins) + " ends=" + std::to_string(counts.ends) +
         " sends=" + std::to_string(counts.sends) + " param=" + (known ? port.paramId(counts.param) : "-");
}

Engine::Outcome Engine::snapshotParams() {
  const std::int32_t count = port.paramCount();
  snapshot.clear();
  for (std::int32_t i = 0; i < count; ++i) snapshot.push_back(port.paramNormalized(i));
  haveSnapshot = true;
  return {Ok, std::to_string(count) + " params"};
}

Engine::Outcome Engine::shot(const Step& step) {
  std::string detail;
  if (!input.canCapture(detail)) return {Skip, detail};
  // The parser's name rule keeps the capture inside the results folder.
  const std::string name = step.arg + ".png";
  if (!port.shot((request.outDir / name).string())) return {Fail, "capture failed"};
  return {Ok, name};
}

Engine::Outcome Engine::expectParam(const Step& step) {
  const std::int32_t index = port.paramIndex(step.arg);
  if (index < 0) return {Fail, "unknown param '" + step.arg + "'"};
  const double v = port.paramNormalized(index);
  const double x = step.value;
  bool pass = false;
  switch (step.op) {
    case Step::Op::Eq:
      pass = std::fabs(v - x) <= kTolerance;
      break;
    case Step::Op::Ne:
      pass = std::fabs(v - x) > kTolerance;
      break;
    case Step::Op::Lt:
      pass = v < x - kTolerance;
      break;
    case Step::Op::Gt:
      pass = v > x + kTolerance;
      break;
    case Step::Op::Changed:
    case Step::Op::Unchanged: {
      if (!haveSnapshot || static_cast<std::size_t>(index) >= snapshot.size()) return {Fail, "no snapshot"};
      const double s = snapshot[static_cast<std::size_t>(index)];
      const bool same = std::fabs(v - s) <= kTolerance;
      pass = step.op == Step::Op::Changed ? !same : same;
      return {pass ? Ok : Fail, step.arg + " " + fixed(s, 4) + " -> " + fixed(v, 4)};
    }
  }
  return {pass ? Ok : Fail, step.arg + "=" + fixed(v, 4)};
}

Engine::Outcome Engine::expectGesture(const Step& step) {
  if (!port.gestures()) return {Fail, "no gesture log"};
  if (!haveLastInput) return {Fail, "no previous input step"};
  const Counts& c = lastInput;
  const bool pass = step.kind == Step::Kind::ExpectGesture ? c.begins > 0 && c.begins == c.ends && c.sends > 0
                                                           : c.sends == 0 && c.begins == 0;
  return {pass ? Ok : Fail, text(c)};
}

Engine::Outcome Engine::expectText(const Step& step) {
  const std::string selector = step.selector.text();
  Rect target;
  std::string visible;
  if (!port.resolve(step.selector, target, visible)) return {Fail, "no-match " + selector + "; visible: " + visible};
  Rect entry;
  std::string got;
  if (!port.textEntry(entry, got)) return {Fail, "no text entry open"};
  if (target.left - kEntrySlack > entry.right || entry.left > target.right + kEntrySlack ||
      target.top - kEntrySlack > entry.bottom || entry.top > target.bottom + kEntrySlack)
    return {Fail, "the open text entry is not at " + selector};
  if (got == step.arg) return {Ok, std::to_string(codePoints(got)) + " chars"};
  return {Fail, "got " + std::to_string(codePoints(got)) + " chars, want " + std::to_string(codePoints(step.arg)) +
                    "; first difference at " + std::to_string(firstDifference(got, step.arg))};
}

Engine::Outcome Engine::expectVisible(const Step& step) {
  Rect rect;
  std::string visible;
  const bool found = port.resolve(step.selector, rect, visible);
  if (step.kind == Step::Kind::ExpectVisible) return found ? Outcome{Ok, {}} : Outcome{Fail, "not visible"};
  return found ? Outcome{Fail, "visible"} : Outcome{Ok, {}};
}

// The gap covers every tick, nested ones included, since the run began or the previous check.
Engine::Outcome Engine::expectResponsive(const Step& step) {
  const double gap = maxGapMs;
  maxGapMs = 0.0;
  if (step.value >= gap) return {Ok, "max gap " + fixed(gap, 0) + " ms"};
  return {Fail, "main thread stalled " + fixed(gap, 0) + " ms (limit " + fixed(step.value, 0) + ")"};
}

}  // namespace qhui
