#pragma once
// The window side of the UI-script driver and the records a driver is started with. Platform
// drivers implement these; the portable core never includes a platform file.

#include <functional>
#include <string>
#include <vector>

#include "qhui/QHUIScript.h"

namespace qhui {

enum class MouseButton : int {
  Left = 0,
  Right = 1,
};

// Coordinates are view points with the origin at the view's top-left corner, y growing downward.
class Input {
 public:
  virtual ~Input() = default;

  virtual void move(float x, float y) = 0;
  // clicks: 1, or 2 for the second press of a double click.
  virtual void down(MouseButton button, float x, float y, int clicks) = 0;
  // Moves with the button of the last down held.
  virtual void dragTo(MouseButton button, float x, float y) = 0;
  virtual void up(MouseButton button, float x, float y, int clicks) = 0;
  // dy in lines.
  virtual void wheel(float x, float y, double dy) = 0;
  // False when no key event could be made; detail says where it went or why it failed.
  virtual bool key(const KeyCombo& combo, std::string& detail) = 0;
  // Types each user-perceived character of the UTF-8 text.
  virtual void text(const std::string& text) = 0;
  // detail explains a false.
  virtual bool canCapture(std::string& detail) = 0;
  // Asks the application to terminate after the current tick.
  virtual void quit() = 0;
  // Cancels any tracked native menu and aborts any modal session.
  virtual void cancelModal() = 0;
  virtual bool nativeMenuOpen() = 0;
  // One of the MenuResult values (QHUIPort.h); detail describes the outcome.
  virtual int chooseNativeMenu(const std::string& title, std::string& detail) = 0;
  virtual void cancelNativeMenu() = 0;
  // Further members of the results file's info object (no braces), or empty.
  virtual std::string infoJson() = 0;
  // The driver has been torn down: the engine touches nothing more once this is true.
  virtual bool closed() = 0;
};

// Owner of a running driver; destroying it stops the run.
class Driver {
 public:
  virtual ~Driver() = default;
};

struct DriverConfig {
  std::string product;                // slug naming the trigger file
  std::vector<std::string> surfaces;  // names that open and close steps accept
  std::function<float()> screenScale;
};

struct EngineOptions {
  Vocabulary vocabulary;
  double stepTimeout = 10.0;  // seconds
  double startDelay = 1.5;    // seconds
  std::string platform = "linux";
  bool echo = true;  // every results line also goes to standard output
};

}  // namespace qhui
