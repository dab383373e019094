#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>

#include "platform/igraphics/core/IInput.h"

namespace iplug::igraphics {

class IGraphics;

// Turns SDL's pointer events (mouse buttons, motion and wheel, touch fingers, and the pointer
// entering or leaving the window) into the editor's input entry points, the same ones the
// UI-script driver calls. It keeps what the events themselves do not carry: the last mouse
// position (the wheel and keys act there), the button that began the mouse press, a pointer id
// per finger, and a mouse-out held back while a control holds the mouse.
class SdlPointerInput {
 public:
  // Returns false for events that are not pointer events, which the caller handles itself.
  // windowSize (points) scales the fingers' normalised positions.
  bool Handle(const SDL_Event& event, IGraphics& graphics, SDL_Point windowSize);

  // Where the mouse was last seen, in editor points; outside the window during a drag.
  float LastX() const { return mX; }
  float LastY() const { return mY; }

 private:
  struct Finger {
    uint64_t touchID = 0;
    float x = 0.f;
    float y = 0.f;
  };
  using FingerKey = std::pair<SDL_TouchID, SDL_FingerID>;

  void OnButton(const SDL_MouseButtonEvent& event, IGraphics& graphics);
  void OnMotion(const SDL_MouseMotionEvent& event, IGraphics& graphics);
  void OnWheel(const SDL_MouseWheelEvent& event, IGraphics& graphics);
  void OnFinger(const SDL_TouchFingerEvent& event, IGraphics& graphics, SDL_Point windowSize);
  void Release(IGraphics& graphics);
  // Returns false for window events other than enter and leave.
  bool OnCrossing(const SDL_WindowEvent& event, IGraphics& graphics);

  uint8_t mPressedButton = 0;  // SDL_BUTTON_LEFT or SDL_BUTTON_RIGHT while the mouse is pressed
  bool mMouseOutDuringDrag = false;
  float mX = 0.f;
  float mY = 0.f;
  std::map<FingerKey, Finger> mFingers;
  uint64_t mNextTouchID = 1;  // the mouse is 0
};

}  // namespace iplug::igraphics
