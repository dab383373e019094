#include "platform/igraphics/sdl/SdlPointerInput.h"

#include "platform/igraphics/core/IGraphics.h"

namespace iplug::igraphics {

namespace {

// Shift, Ctrl and Alt come from SDL's keyboard state; the buttons only from the event itself.
IMouseMod Mod(bool left, bool right, uint64_t touchID = 0) {
  const SDL_Keymod keys = SDL_GetModState();
  return IMouseMod(left, right, (keys & KMOD_SHIFT) != 0, (keys & KMOD_CTRL) != 0, (keys & KMOD_ALT) != 0, touchID);
}

}  // namespace

bool SdlPointerInput::Handle(const SDL_Event& event, IGraphics& graphics, SDL_Point windowSize) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnButton(event.button, graphics);
      return true;
    case SDL_MOUSEMOTION:
      OnMotion(event.motion, graphics);
      return true;
    case SDL_MOUSEWHEEL:
      OnWheel(event.wheel, graphics);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      OnFinger(event.tfinger, graphics, windowSize);
      return true;
    case SDL_WINDOWEVENT:
      return OnCrossing(event.window, graphics);
    default:
      return false;
  }
}

void SdlPointerInput::OnButton(const SDL_MouseButtonEvent& event, IGraphics& graphics) {
  // A touch arrives as fingers too; its mouse copy would press a second time.
  if (event.which == SDL_TOUCH_MOUSEID) return;
  if (event.button != SDL_BUTTON_LEFT && event.button != SDL_BUTTON_RIGHT) return;
  mX = static_cast<float>(event.x);
  mY = static_cast<float>(event.y);
  if (event.state == SDL_RELEASED) {
    if (event.button == mPressedButton) Release(graphics);
    return;
  }
  // The other button during a press neither presses again nor ends the press.
  if (mPressedButton != 0) return;
  mPressedButton = event.button;
  const IMouseMod mod = Mod(event.button == SDL_BUTTON_LEFT, event.button == SDL_BUTTON_RIGHT);
  if (event.clicks % 2 == 0)
    graphics.OnMouseDblClick(mX, mY, mod);
  else
    graphics.OnMouseDown(mX, mY, mod);
}

void SdlPointerInput::Release(IGraphics& graphics) {
  const IMouseMod mod = Mod(mPressedButton == SDL_BUTTON_LEFT, mPressedButton == SDL_BUTTON_RIGHT);
  mPressedButton = 0;
  graphics.OnMouseUp(mX, mY, mod);
  // The pointer left while the control held it: its hover ends only now.
  if (mMouseOutDuringDrag) {
    mMouseOutDuringDrag = false;
    graphics.OnMouseOut();
  }
}

void SdlPointerInput::OnMotion(const SDL_MouseMotionEvent& event, IGraphics& graphics) {
  if (event.which == SDL_TOUCH_MOUSEID) return;
  // Outside coordinates stay unclamped: a dragged control pins to its own edges, and a click
  // released off a control must be able to miss it.
  mX = static_cast<float>(event.x);
  mY = static_cast<float>(event.y);
  if (mPressedButton != 0)
    graphics.OnMouseDrag(mX, mY, Mod((event.state & SDL_BUTTON_LMASK) != 0, (event.state & SDL_BUTTON_RMASK) != 0));
  else
    graphics.OnMouseOver(mX, mY, Mod(false, false));
}

void SdlPointerInput::OnWheel(const SDL_MouseWheelEvent& event, IGraphics& graphics) {
  if (event.which == SDL_TOUCH_MOUSEID) return;
  graphics.OnMouseWheel(mX, mY, Mod(false, false), event.preciseY);
}

void SdlPointerInput::OnFinger(const SDL_TouchFingerEvent& event, IGraphics& graphics, SDL_Point windowSize) {
  // Fingers SDL makes up from the mouse; the mouse itself is handled above.
  if (event.touchId == SDL_MOUSE_TOUCHID) return;
  const float x = event.x * static_cast<float>(windowSize.x);
  const float y = event.y * static_cast<float>(windowSize.y);
  const FingerKey key{event.touchId, event.fingerId};
  auto found = mFingers.find(key);
  if (event.type == SDL_FINGERDOWN) {
    // The same finger down again: its lift was lost, so its press is cancelled, not released.
    if (found != mFingers.end()) {
      const Finger lost = found->second;
      mFingers.erase(found);
      graphics.OnTouchCancelled(lost.x, lost.y, Mod(true, false, lost.touchID));
    }
    // SDL's finger ids may be 0, the mouse's id: every touch gets a fresh pointer id.
    const Finger finger{mNextTouchID++, x, y};
    mFingers[key] = finger;
    graphics.OnMouseDown(x, y, Mod(true, false, finger.touchID));
    return;
  }
  if (found == mFingers.end()) return;
  const uint64_t touchID = found->second.touchID;
  if (event.type == SDL_FINGERMOTION) {
    found->second.x = x;
    found->second.y = y;
    graphics.OnMouseDrag(x, y, Mod(true, false, touchID));
  } else {
    mFingers.erase(found);
    graphics.OnMouseUp(x, y, Mod(true, false, touchID));
  }
}

bool SdlPointerInput::OnCrossing(const SDL_WindowEvent& event, IGraphics& graphics) {
  switch (event.event) {
    case SDL_WINDOWEVENT_ENTER:
      mMouseOutDuringDrag = false;
      return true;
    case SDL_WINDOWEVENT_LEAVE:
      // Whether X reports the leave during a grabbed drag or only after the release varies;
      // either way the held control's hover ends after its release.
      if (graphics.GetCapturedControl())
        mMouseOutDuringDrag = true;
      else
        graphics.OnMouseOut();
      return true;
    default:
      return false;
  }
}

}  // namespace iplug::igraphics
