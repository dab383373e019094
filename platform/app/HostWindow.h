#pragma once
#include <string>

namespace iplug {

class IPlugAPP;
class MainLoop;

// The main window that shows the editor. The window layer implements it; a headless run has
// none.
class HostWindow {
 public:
  virtual ~HostWindow() = default;
  // Creates the window at the editor's size and opens the editor in it. False, with the reason
  // in a few words and no editor left open, when no window can be made: the app then runs on
  // without one.
  virtual bool Open(IPlugAPP& plug, MainLoop& loop, std::string& reason) = 0;
  // Closes the editor, then the window.
  virtual void Close() = 0;
};

}  // namespace iplug
