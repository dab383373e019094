#pragma once
// A headless editor on a main loop whose clock only the test moves, with controls that log what
// reaches them, for the driver's window side without a window.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/MainLoop.h"
#include "platform/igraphics/cairo/CairoGraphics.h"
#include "platform/iplug/IGEditorDelegate.h"
#include "qhui/linux/LinuxInput.h"

namespace test_qhui_linux {

using namespace iplug::igraphics;

// Counts value gestures the way the plug-in does, for one parameter.
class GestureDelegate : public IGEditorDelegate {
 public:
  GestureDelegate() : IGEditorDelegate(1) { GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.001); }
  void BeginInformHostOfParamChangeFromUI(int) override { ++begins; }
  void SendParameterValueFromUI(int paramIdx, double value) override { GetParam(paramIdx)->SetNormalized(value); }
  void EndInformHostOfParamChangeFromUI(int) override { ++ends; }
  int begins = 0;
  int ends = 0;
};

// Logs each event with its buttons ("L", "R") and, for drags, the movement since the last point.
class LoggingControl : public IControl {
 public:
  LoggingControl(const IRECT& bounds, std::vector<std::string>& log) : IControl(bounds), mLog(log) {}

  void OnMouseDown(float x, float y, const IMouseMod& mod) override {
    mLog.push_back("down " + Buttons(mod) + At(x, y));
    if (onDown) onDown();
  }
  void OnMouseUp(float x, float y, const IMouseMod& mod) override { mLog.push_back("up " + Buttons(mod) + At(x, y)); }
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override {
    mLog.push_back("drag " + Buttons(mod) + At(x, y) + " d" + Number(dX) + "," + Number(dY));
  }
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override {
    mLog.push_back("dblclick " + Buttons(mod) + At(x, y));
  }
  void OnMouseWheel(float, float, const IMouseMod&, float lines) override { mLog.push_back("wheel " + Number(lines)); }
  bool OnKeyDown(float, float, const IKeyPress& key) override {
    mLog.push_back("key " + std::to_string(key.VK) + " '" + key.utf8 + "'" + (key.S ? " S" : "") + (key.C ? " C" : "") +
                   (key.A ? " A" : ""));
    return true;
  }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 200, 80, 40), mRECT); }

  std::function<void()> onDown;

 private:
  static std::string Number(float v) { return std::to_string(static_cast<int>(v)); }
  static std::string At(float x, float y) {
    std::string text(" ");
    text += Number(x);
    text += ',';
    text += Number(y);
    return text;
  }
  static std::string Buttons(const IMouseMod& mod) { return std::string(mod.L ? "L" : "") + (mod.R ? "R" : ""); }
  std::vector<std::string>& mLog;
};

// A window whose state the test sets; its frame draws what is dirty.
class FakeView : public PlatformView {
 public:
  explicit FakeView(IGraphics& graphics) : mGraphics(graphics) {}
  bool Shown() const override { return shown; }
  bool Minimized() const override { return minimized; }
  bool HasFocus() const override { return focused; }
  bool RenderNow() override {
    ++frames;
    return mGraphics.DrawIfDirty();
  }
  bool shown = true;
  bool minimized = false;
  bool focused = false;
  int frames = 0;

 private:
  IGraphics& mGraphics;
};

class LinuxFixture : public testing::Test {
 protected:
  using Clock = iplug::MainLoop::Clock;

  LinuxFixture() : loop([this] { return now; }, [this](Clock::time_point deadline) { now = std::max(now, deadline); }) {
    delegate.mMakeGraphicsFunc = [this]() -> iplug::IGraphicsSeam* { return new CairoGraphics(delegate, 400, 300); };
    delegate.OpenWindow(nullptr);
    graphics = delegate.GetUI();
    control = static_cast<LoggingControl*>(graphics->AttachControl(new LoggingControl(IRECT(100, 100, 200, 200), log)));
  }
  // Passes of the main loop, each running what is due and then moving the clock to the next
  // deadline, until ms of loop time have gone by.
  void runFor(int ms) {
    const Clock::time_point end = now + std::chrono::milliseconds(ms);
    while (now < end) loop.RunOnce();
  }

  Clock::time_point now{std::chrono::seconds(1000)};
  iplug::MainLoop loop;
  GestureDelegate delegate;
  IGraphics* graphics = nullptr;
  std::vector<std::string> log;
  LoggingControl* control = nullptr;
  bool dead = false;
};

}  // namespace test_qhui_linux
