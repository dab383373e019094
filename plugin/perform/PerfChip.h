#pragma once
#include <cstdint>
#include <functional>

#include "platform/igraphics/core/IControl.h"

// A small text chip of the performance surface and of the view switches ("LATCH", "SET",
// "PERFORM", "COMPACT", "EXPAND"). A click that starts and ends on it calls its action. It only
// shows two flags its owner sets: lit (filled) and enabled (full strength; dimmed and inert
// when not). Main thread only.
class PerfChip : public iplug::igraphics::IControl {
 public:
  using Action = std::function<void(PerfChip&)>;

  PerfChip(const iplug::igraphics::IRECT& bounds, const char* label, Action action);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  const char* GetLabel() const { return mLabel; }
  bool IsLit() const { return mLit; }
  bool IsEnabled() const { return mEnabled; }
  bool IsPressed() const { return mPressed; }
  // Each redraws the chip when the flag changes.
  void SetLit(bool lit);
  void SetEnabled(bool enabled);
  // Forgets a press in progress without calling the action.
  void CancelPress() { mPressed = false; }

 private:
  const char* mLabel;  // a literal of the layout
  Action mAction;
  bool mLit = false;
  bool mEnabled = true;
  bool mPressed = false;
  uint64_t mTouchId = 0;
};
