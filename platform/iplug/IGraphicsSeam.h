#pragma once

namespace iplug {
namespace igraphics {
class IGraphics;
}

// What the editor delegate needs from a graphics context. The UI layer's IGraphics derives
// from it; the core layer never sees more of the UI than this, so it builds and tests without it.
class IGraphicsSeam {
 public:
  virtual ~IGraphicsSeam() = default;

  // New size in points and draw scale; the window follows when needsPlatformResize is set.
  virtual void Resize(int width, int height, float scale, bool needsPlatformResize = true) = 0;
  virtual float GetDrawScale() const = 0;
  virtual float GetScreenScale() const = 0;

  // The native view, or null while none is open.
  virtual void* GetWindow() = 0;
  // Creates the view (inside pParent when given) and returns it.
  virtual void* OpenWindow(void* pParent) = 0;
  virtual void CloseWindow() = 0;
  // False while the drawing context could not be created yet; the editor is built once it is.
  virtual bool DrawContextReady() const = 0;

  // Every control bound to paramIdx takes the value on each of its value indices, as a change
  // made by the plug-in rather than by the user.
  virtual void UpdateControlsFromDelegate(int paramIdx, double normalizedValue) = 0;

  // The context's own drawn text-entry control exists, and a text entry is open in it.
  virtual bool HasTextEntryControl() const = 0;
  virtual bool IsInTextEntry() const = 0;

  virtual igraphics::IGraphics* AsGraphics() = 0;
};

}  // namespace iplug
