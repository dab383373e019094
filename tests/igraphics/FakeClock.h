#pragma once

#include <chrono>

#include "platform/igraphics/core/IGraphics.h"

namespace igraphics_test {

// Editor time that moves only when a test moves it.
class FakeClock {
 public:
  explicit FakeClock(iplug::igraphics::IGraphics& graphics) {
    graphics.SetClock([this] { return mNow; });
  }
  void Advance(std::chrono::milliseconds span) { mNow += span; }

 private:
  iplug::igraphics::IGraphics::Clock::time_point mNow{};
};

}  // namespace igraphics_test
