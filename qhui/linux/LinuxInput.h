#pragma once
// The window side of the UI-script driver on Linux. Pointer, wheel and key input goes straight to
// the editor's own input entry points (the ones the SDL window's translation calls), never
// through an event queue, so each step's effect is complete when the call returns. The drawn
// pop-up menu stands for the native menus a script chooses from.
//
// Main thread only: the driver's timer calls it, and an input call may run a nested loop (the
// file prompt) in which the driver ticks again.

#include <functional>
#include <string>

#include "platform/app/MainLoop.h"
#include "platform/igraphics/core/IGraphics.h"
#include "qhui/QHUIDriver.h"
#include "qhui/linux/WindowFacts.h"

namespace qhui {

class LinuxInput : public Input {
 public:
  // dead is the driver's torn-down flag; it outlives this input.
  LinuxInput(iplug::igraphics::IGraphics& graphics, iplug::MainLoop& loop, const bool& dead,
             std::function<WindowFacts()> windowFacts);

  void move(float x, float y) override;
  void down(MouseButton button, float x, float y, int clicks) override;
  void dragTo(MouseButton button, float x, float y) override;
  void up(MouseButton button, float x, float y, int clicks) override;
  void wheel(float x, float y, double dy) override;
  bool key(const KeyCombo& combo, std::string& detail) override;
  void text(const std::string& text) override;
  bool canCapture(std::string& detail) override;
  void quit() override;
  void cancelModal() override;
  bool nativeMenuOpen() override;
  int chooseNativeMenu(const std::string& title, std::string& detail) override;
  void cancelNativeMenu() override;
  std::string infoJson() override;
  bool closed() override;

 private:
  // View points to the editor coordinates the handlers take; remembered for keys and the wheel.
  void pointAt(float x, float y);

  iplug::igraphics::IGraphics& graphics;
  iplug::MainLoop& loop;
  const bool& dead;
  std::function<WindowFacts()> windowFacts;
  unsigned buttons = 0;  // 1 after a left press, 2 after a right one, 0 after a release
  float lastX = 0.f;
  float lastY = 0.f;
};

}  // namespace qhui
