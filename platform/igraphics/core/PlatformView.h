#pragma once

namespace iplug::igraphics {

// The window that shows an editor, for those who must ask it about itself: the UI-script driver
// reports its state and captures what it shows. The window layer implements it and hands it to
// the editor's context, whose GetWindow() returns it. Main thread only.
class PlatformView {
 public:
  virtual ~PlatformView() = default;

  // Shown and not hidden.
  virtual bool Shown() const = 0;
  virtual bool Minimized() const = 0;
  // Has the keyboard focus.
  virtual bool HasFocus() const = 0;
  // Draws the pending dirty areas and presents them now, as the next frame would; false when it
  // drew nothing.
  virtual bool RenderNow() = 0;
  // The desktop pointer over the window: hidden during a knob's drag and put back where the drag
  // began (points). A view without a pointer of its own ignores both.
  virtual void HidePointer(bool /*hidden*/) {}
  virtual void MovePointer(float /*x*/, float /*y*/) {}
};

}  // namespace iplug::igraphics
