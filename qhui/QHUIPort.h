#pragma once
// The plug-in side of the UI-script driver: everything the step engine needs from the plug-in
// and its editor, without including either.

#include <cstdint>
#include <string>

#include "qhui/QHUIScript.h"

// Counters of every begin, send and end of a value change made in the editor. The plug-in keeps
// one by value and updates it on the main thread; the driver only reads it.
struct QHUIGestureLog {
  std::int32_t begins = 0;
  std::int32_t ends = 0;
  std::int32_t sends = 0;
  std::int32_t lastBeginParam = -1;
  std::int32_t lastSendParam = -1;
  double lastSendValue = 0.0;  // normalised, exactly as sent
};

namespace qhui {

// View points: editor coordinates times the draw scale, origin top left, y growing downward.
struct Rect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

enum MenuResult : std::int32_t {
  NoMenu = 0,
  NoItem = 1,
  Disabled = 2,
  Chosen = 3,
};

class Port {
 public:
  virtual ~Port() = default;

  // True with the rectangle of the visible target the selector names; otherwise false with a
  // detail listing what is visible.
  virtual bool resolve(const Selector& selector, Rect& out, std::string& detail) = 0;
  // Empty when done, exactly "unsupported" when this surface does not exist here, else an error.
  virtual std::string surface(const std::string& name, bool open) = 0;
  // The live gesture log, or null when there is none.
  virtual const QHUIGestureLog* gestures() = 0;
  virtual std::int32_t paramCount() = 0;
  // 0..1; called only with 0..paramCount()-1.
  virtual double paramNormalized(std::int32_t index) = 0;
  // -1 when no parameter has the identifier.
  virtual std::int32_t paramIndex(const std::string& identifier) = 0;
  // Called only with 0..paramCount()-1.
  virtual std::string paramId(std::int32_t index) = 0;
  // A menu the editor draws itself is open.
  virtual bool menuOpen() = 0;
  // Chosen with the item's rectangle (the engine clicks its centre); NoItem or Disabled with a
  // detail; NoMenu while no menu is open.
  virtual MenuResult menuItem(const std::string& item, Rect& out, std::string& detail) = 0;
  // True with the rectangle and UTF-8 text of the open text entry.
  virtual bool textEntry(Rect& out, std::string& text) = 0;
  // Writes a PNG capture of the editor window to the path.
  virtual bool shot(const std::string& path) = 0;
  // Quit steps are honoured only in the standalone application.
  virtual bool standalone() = 0;
  // Between the moves of a drag that asks for it.
  virtual void idle() {}
  // Once, when the script has been parsed.
  virtual void begin() {}
  // The least time an input step waits before it may complete.
  virtual double settleMs() = 0;
};

}  // namespace qhui
