/*
 * Lets a test stand in for both sides of the driver without a plug-in or a window. FakePort
 * answers queries from public fields the test sets beforehand, and FakeInput turns the calls that
 * act on the window into text events. Each event is stored first and then passed to onEvent, where
 * the test can call gesture() or send() on the port. Those change the log and the parameter values
 * together, so the driver sees the effect when it next reads them.
 */
#pragma once
// A scripted stand-in for the plug-in (port) and the window (input) of the UI-script driver.
// Every input call is logged as one line of text, then handed to a hook where a test plays
// the editor: it changes the gesture log, opens menus or runs nested ticks.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qhui/QHUIDriver.h"
#include "qhui/QHUIPort.h"

namespace test_qhui {

inline std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// ids and values are parallel: index 1 is PEAK in ids and 0.25 in values. A test that adds a
// parameter has to extend both.
class FakePort : public qhui::Port {
 public:
  std::map<std::string, qhui::Rect> targets;  // by selector text
  std::string visible = "CUTOFF, PEAK";
  // The empty string stands for success, so a test stores an entry just for a surface that should
  // answer otherwise.
  std::map<std::string, std::string> surfaces;  // result by surface name; missing ones succeed
  QHUIGestureLog log;
  bool hasLog = true;
  std::vector<std::string> ids{"CUTOFF", "PEAK", "TYPE"};
  std::vector<double> values{0.5, 0.25, 0.0};
  bool drawnMenuOpen = false;
  qhui::MenuResult drawnMenuResult = qhui::NoMenu;
  qhui::Rect drawnMenuRect;
  std::string drawnMenuDetail;
  bool entryOpen = false;
  qhui::Rect entryRect;
  std::string entryText;
  bool shotOk = true;
  std::vector<std::string> shots;
  bool isStandalone = true;
  double settle = 50.0;
  int idles = 0;
  int begins = 0;

  bool resolve(const qhui::Selector& selector, qhui::Rect& out, std::string& detail) override {
    const auto it = targets.find(selector.text());
    // On a miss, out keeps its old contents and detail carries the list of visible names instead.
    if (it == targets.end()) {
      detail = visible;
      return false;
    }
    out = it->second;
    return true;
  }
  std::string surface(const std::string& name, bool) override {
    const auto it = surfaces.find(name);
    return it == surfaces.end() ? std::string() : it->second;
  }
  // The pointer leads to the live log, so changes a hook makes later show through a pointer
  // fetched earlier.
  const QHUIGestureLog* gestures() override { return hasLog ? &log : nullptr; }
  std::int32_t paramCount() override { return static_cast<std::int32_t>(ids.size()); }
  // at() throws on an index out of range, which turns a bad index into a test failure instead of a
  // stray read.
  double paramNormalized(std::int32_t index) override { return values.at(static_cast<std::size_t>(index)); }
  std::int32_t paramIndex(const std::string& identifier) override {
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == identifier) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::string paramId(std::int32_t index) override { return ids.at(static_cast<std::size_t>(index)); }
  bool menuOpen() override { return drawnMenuOpen; }
  // The title is ignored, and out and detail are filled whatever the result, including NoMenu.
  qhui::MenuResult menuItem(const std::string&, qhui::Rect& out, std::string& detail) override {
    out = drawnMenuRect;
    detail = drawnMenuDetail;
    return drawnMenuResult;
  }
  bool textEntry(qhui::Rect& out, std::string& text) override {
    if (!entryOpen) return false;
    out = entryRect;
    text = entryText;
    return true;
  }
  bool shot(const std::string& path) override {
    // The path is recorded even when shotOk is false, so a test can also check a capture that
    // failed.
    shots.push_back(path);
    return shotOk;
  }
  bool standalone() override { return isStandalone; }
  void idle() override { ++idles; }
  void begin() override { ++begins; }
  double settleMs() override { return settle; }

  // Counters wrap like the plug-in's would after 2^31 gestures, without signed overflow.
  static void bump(std::int32_t& counter) {
    // At 2147483647 the unsigned sum is 2147483648, which converts back to -2147483648.
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
  }

  // One complete editor gesture on a parameter: begin, one send, end.
  void gesture(std::int32_t param, double value) {
    bump(log.begins);
    log.lastBeginParam = param;
    send(param, value);
    bump(log.ends);
  }
  // Called alone, it plays a send outside a gesture: sends goes up while begins and ends stay.
  void send(std::int32_t param, double value) {
    bump(log.sends);
    log.lastSendParam = param;
    log.lastSendValue = value;
    values.at(static_cast<std::size_t>(param)) = value;
  }
};

class FakeInput : public qhui::Input {
 public:
  std::vector<std::string> events;
  // May stay empty. When set, it runs inside the input call, before that call returns to the
  // driver.
  std::function<void(const std::string& event)> onEvent;
  bool keySent = true;
  std::string keyDetail = "to editor view";
  bool capture = true;
  std::string captureDetail;
  bool nativeOpen = false;
  int chooseResult = qhui::Chosen;
  std::string chooseDetail;
  bool closeMenuOnChoice = true;
  bool isClosed = false;
  std::string info;

  void move(float x, float y) override { log("move " + number(x) + " " + number(y)); }
  void down(qhui::MouseButton button, float x, float y, int clicks) override {
    log("down " + name(button) + " " + number(x) + " " + number(y) + " " + std::to_string(clicks));
  }
  void dragTo(qhui::MouseButton button, float x, float y) override {
    log("dragTo " + name(button) + " " + number(x) + " " + number(y));
  }
  void up(qhui::MouseButton button, float x, float y, int clicks) override {
    log("up " + name(button) + " " + number(x) + " " + number(y) + " " + std::to_string(clicks));
  }
  void wheel(float x, float y, double dy) override { log("wheel " + number(x) + " " + number(y) + " " + number(dy)); }
  bool key(const qhui::KeyCombo& combo, std::string& detail) override {
    // The detail is copied before the hook runs but keySent is read after it, so a hook can still
    // change the result of this same call.
    detail = keyDetail;
    // Modifiers come out in this fixed order, so shift and cmd with z always log as "key
    // cmd+shift+z".
    log(std::string("key ") + (combo.cmd ? "cmd+" : "") + (combo.ctrl ? "ctrl+" : "") + (combo.shift ? "shift+" : "") +
        (combo.alt ? "alt+" : "") + combo.key);
    return keySent;
  }
  void text(const std::string& text) override { log("text " + text); }
  bool canCapture(std::string& detail) override {
    detail = captureDetail;
    return capture;
  }
  void quit() override { log("quit"); }
  void cancelModal() override { log("cancelModal"); }
  bool nativeMenuOpen() override { return nativeOpen; }
  int chooseNativeMenu(const std::string& title, std::string& detail) override {
    detail = chooseDetail;
    // The menu closes before the event is logged, so the hook already sees it closed. With
    // closeMenuOnChoice false it stays open after a successful choice.
    if (chooseResult == qhui::Chosen && closeMenuOnChoice) nativeOpen = false;
    log("choose " + title);
    return chooseResult;
  }
  void cancelNativeMenu() override {
    nativeOpen = false;
    log("cancelNativeMenu");
  }
  std::string infoJson() override { return info; }
  bool closed() override { return isClosed; }

 private:
  static std::string name(qhui::MouseButton button) { return button == qhui::MouseButton::Left ? "L" : "R"; }

  void log(const std::string& event) {
    // Storing before calling the hook keeps the order right when the hook causes further input:
    // the outer event comes first.
    events.push_back(event);
    if (onEvent) onEvent(event);
  }
};

}  // namespace test_qhui
