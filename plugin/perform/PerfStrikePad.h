#pragma once
#include <cstdint>
#include <vector>

#include "platform/igraphics/core/IControl.h"
#include "plugin/perform/PerformShared.h"

class Vantrel;

// Strikes the filter through PERF STRIKE: every new pointer sends a velocity from the height of
// its press (hard at the top, soft at the bottom); the value returns to 0 when the last pointer
// lifts. Takes several pointers at once. Main thread only.
class PerfStrikePad : public iplug::igraphics::IControl {
 public:
  static constexpr double kFlashMs = 160.0;

  PerfStrikePad(Vantrel* plug, const iplug::igraphics::IRECT& bounds);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  bool IsDirty() override;

  // Ends one pointer; the last one down sends PERF STRIKE back to 0.
  void Lift(uint64_t touchId);
  // Lifts every pointer, newest first.
  void LiftAll();
  // The pointers down, in press order.
  const std::vector<uint64_t>& Touches() const { return mTouches; }
  bool IsFlashing() const { return mFlash; }

 private:
  void SendStrike(double value);

  Vantrel* mPlug;
  std::vector<uint64_t> mTouches;
  bool mFlash = false;
  PerfClock::time_point mFlashStart{};
};
