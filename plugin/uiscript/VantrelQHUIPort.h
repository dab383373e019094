#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "qhui/QHUIPort.h"

class Vantrel;
struct VantrelQHUITarget;
namespace iplug::igraphics {
class IGraphics;
}

// What the UI-script driver reads and asks of this plug-in and its editor: parameters by their
// identifiers, the gesture log, the open text entry, captures of the editor, the targets a
// selector names (only those really visible and on top) and the surfaces scripts open.
//
// Main thread only; it looks the editor up anew on every call, so it never holds on to a closed
// one. Owned by the driver, which the plug-in destroys before its editor closes.
class VantrelQHUIPort : public qhui::Port {
 public:
  // Writes a PNG capture of the editor to a path; false when it could not.
  using ShotWriter = std::function<bool(iplug::igraphics::IGraphics&, const std::string&)>;

  VantrelQHUIPort(Vantrel* plug, const QHUIGestureLog* log, ShotWriter writeShot);

  bool resolve(const qhui::Selector& selector, qhui::Rect& out, std::string& detail) override;
  std::string surface(const std::string& name, bool open) override;
  const QHUIGestureLog* gestures() override { return mLog; }
  std::int32_t paramCount() override;
  double paramNormalized(std::int32_t index) override;
  std::int32_t paramIndex(const std::string& identifier) override;
  std::string paramId(std::int32_t index) override;
  bool menuOpen() override { return false; }  // the editor's menus act as native ones
  qhui::MenuResult menuItem(const std::string& item, qhui::Rect& out, std::string& detail) override;
  bool textEntry(qhui::Rect& out, std::string& text) override;
  bool shot(const std::string& path) override;
  bool standalone() override;
  double settleMs() override { return kSettleMs; }

  // A parameter's display name with everything but letters and digits removed: "TWIN CUTOFF A"
  // is TWINCUTOFFA.
  static std::string Identifier(const char* name);
  // True with the target's rectangle clipped to the editor, in view points, when it is shown and
  // a press at its centre would reach its control.
  static bool Visible(iplug::igraphics::IGraphics& g, const VantrelQHUITarget& target, qhui::Rect& out);
  // Standard UTF-8 of one code point, without validation (a lone surrogate is encoded as is).
  static void AppendUtf8(std::string& text, std::uint32_t codePoint);

  static constexpr double kSettleMs = 50.0;

 private:
  bool Matches(const qhui::Selector& selector, const VantrelQHUITarget& target) const;

  Vantrel* mPlug;
  const QHUIGestureLog* mLog;
  ShotWriter mWriteShot;
  std::unordered_map<std::string, int> mParamIds;
};
