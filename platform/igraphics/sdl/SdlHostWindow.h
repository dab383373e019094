#pragma once
#include <SDL.h>

#include <memory>

#include "platform/app/HostWindow.h"
#include "platform/igraphics/core/IInput.h"
#include "platform/igraphics/core/PlatformView.h"
#include "platform/igraphics/sdl/EditorFrameTimer.h"
#include "platform/igraphics/sdl/SdlKeys.h"
#include "platform/igraphics/sdl/SdlPointerInput.h"

namespace iplug {
class IPlugAPP;
namespace igraphics {
class IGraphics;
}

// The app's main window on SDL2: it opens the plug-in's editor, copies the editor's Cairo
// surface into the window's own surface (on X11 a shared-memory image: no GPU context, no GL
// driver loaded), and feeds SDL's input to the editor. The main loop waits
// for SDL events, so frames, idle and the driver all run on the main thread. The window exists,
// hidden, before the editor is laid out; it is sized to the editor and shown once the editor is open.
class SdlHostWindow : public HostWindow, public igraphics::PlatformView {
 public:
  SdlHostWindow() = default;
  ~SdlHostWindow() override;

  bool Open(IPlugAPP& plug, MainLoop& loop, std::string& reason) override;
  void Close() override;

  bool Shown() const override;
  bool Minimized() const override;
  bool HasFocus() const override;
  bool RenderNow() override;
  void HidePointer(bool hidden) override;
  void MovePointer(float x, float y) override;

 private:
  bool StartVideo(std::string& reason);
  bool CreateWindow(std::string& reason);
  void WaitForEvents(MainLoop::Clock::time_point deadline);
  void Dispatch(const SDL_Event& event);
  void OnWindowEvent(const SDL_WindowEvent& event);
  void OnKey(const SDL_KeyboardEvent& event);
  void OnText(const SDL_TextInputEvent& event);
  void OnShown();
  // The editor's picture presented again, with whatever is dirty drawn first (the timer is
  // started if it is not running).
  void ShowAgain();
  bool Render();
  // Gives the window the editor's size when the editor asked for a new one.
  void FollowEditorSize();
  void Present();

  SDL_Point WindowSize() const;
  igraphics::IGraphics* Graphics() const;

  IPlugAPP* mPlug = nullptr;
  MainLoop* mLoop = nullptr;
  SDL_Window* mWindow = nullptr;
  int mWindowWidth = 0;  // the editor size the window was last given
  int mWindowHeight = 0;
  std::unique_ptr<igraphics::EditorFrameTimer> mFrameTimer;
  igraphics::SdlKeyInput mKeys;
  igraphics::SdlPointerInput mPointer;
};

}  // namespace iplug
