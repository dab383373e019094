#pragma once
#include <string>

#include "platform/igraphics/core/IClipboard.h"

namespace iplug::igraphics {

// The desktop's clipboard through SDL; needs SDL's video subsystem running.
class SdlClipboard : public IClipboard {
 public:
  std::string GetText() override;
  void SetText(const std::string& utf8) override;
};

}  // namespace iplug::igraphics
