#pragma once

#include <string>

namespace iplug::igraphics {

// The text clipboard the editor's text entry copies to and pastes from. A window view installs
// the desktop's clipboard; headless, the context keeps its own.
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // UTF-8; empty when the clipboard holds no text.
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& utf8) = 0;
};

// A clipboard that lives only as long as the editor: headless runs and tests.
class MemoryClipboard : public IClipboard {
 public:
  std::string GetText() override { return mText; }
  void SetText(const std::string& utf8) override { mText = utf8; }

 private:
  std::string mText;
};

}  // namespace iplug::igraphics
