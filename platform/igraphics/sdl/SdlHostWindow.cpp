#include "platform/igraphics/sdl/SdlHostWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/igraphics/cairo/CairoGraphics.h"
#include "platform/igraphics/core/EditorLog.h"
#include "platform/igraphics/sdl/EditorRenderPass.h"
#include "platform/igraphics/sdl/NestedMainLoop.h"
#include "platform/igraphics/sdl/SdlClipboard.h"
#include "platform/igraphics/sdl/VideoDrivers.h"
#include "platform/igraphics/sdl/X11DisplayLoss.h"
#include "platform/iplug/IPlugAPP.h"

namespace iplug {

using igraphics::EditorLog;
using igraphics::IKeyPress;

namespace {

constexpr char kWindowTitle[] = "Tawny Lark";
// Posted work wakes SDL through the loop's waker; a quit signal cannot, so no wait is longer.
constexpr long long kLongestWaitMs = 100;

}  // namespace

SdlHostWindow::~SdlHostWindow() { Close(); }

bool SdlHostWindow::Open(IPlugAPP& plug, MainLoop& loop, std::string& reason) {
  // The main loop owns SIGINT/SIGTERM; SDL's own handlers would swallow them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Drags keep arriving from outside the window until the release.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  // Touches arrive as fingers; the mouse events SDL makes from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (!StartVideo(reason)) return false;
  mPlug = &plug;
  mLoop = &loop;
  if (!CreateWindow(reason)) {
    Close();
    return false;
  }
  igraphics::WatchForDisplayLoss(mWindow, [&loop] {
    // The waker's SDL_PushEvent writes to a second X connection of SDL's, as dead as the first,
    // and Xlib would exit on it: posts no longer wake SDL, and the quit is seen at the next pass.
    loop.SetWaker(nullptr);
    loop.RequestQuit();
  });
  EditorLog("initWithFrame thread=%s main=%d", igraphics::EditorThreadText().c_str(), 1);
  plug.OpenWindow(static_cast<igraphics::PlatformView*>(this));
  igraphics::IGraphics* graphics = Graphics();
  if (!graphics) {
    reason = "the plug-in has no editor";
    Close();
    return false;
  }
  mWindowWidth = graphics->Width();
  mWindowHeight = graphics->Height();
  SDL_SetWindowSize(mWindow, mWindowWidth, mWindowHeight);
  SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  graphics->SetClipboard(std::make_unique<igraphics::SdlClipboard>());
  graphics->SetClock([&loop] { return loop.CurrentTime(); });
  loop.SetWaiter([this](MainLoop::Clock::time_point deadline) { WaitForEvents(deadline); });
  graphics->SetModalLoop(igraphics::NestedMainLoop(loop));
  // SDL_PushEvent is safe from any thread: a post from a worker ends the wait at once.
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent != static_cast<Uint32>(-1))
    loop.SetWaker([wakeEvent] {
      SDL_Event event{};
      event.type = wakeEvent;
      SDL_PushEvent(&event);
    });
  mFrameTimer = std::make_unique<igraphics::EditorFrameTimer>(loop, graphics->FPS(), [this] { return Render(); });
  SDL_StartTextInput();
  SDL_ShowWindow(mWindow);
  return true;
}

bool SdlHostWindow::StartVideo(std::string& reason) {
  // A driver the user names is taken as asked, the offscreen one included.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const igraphics::VideoDriverChoice choice =
      asked && *asked ? igraphics::VideoDriverChoice{asked, std::string("SDL video driver \"") + asked + "\" failed"}
                      : igraphics::ChooseVideoDrivers();
  if (choice.drivers.empty()) {
    reason = choice.why;
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.drivers.c_str());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = choice.why;
    return false;
  }
  // Cairo has drawn the picture already: on X11 the window's surface is a shared-memory image,
  // where SDL would otherwise load a GL driver (55 MB, half a second) only to copy it once more.
  // Elsewhere SDL keeps backing the window's surface as it sees fit.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

// Hidden, at a placeholder size: the editor's size is known only once it exists.
bool SdlHostWindow::CreateWindow(std::string& reason) {
  constexpr int kPlaceholderSize = 64;
  mWindow = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPlaceholderSize,
                             kPlaceholderSize, SDL_WINDOW_HIDDEN);
  if (!mWindow) {
    reason = std::string("SDL cannot create a window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void SdlHostWindow::Close() {
  if (mFrameTimer) {
    EditorLog("viewDidMoveToWindow window=0, stopping timer");
    mFrameTimer->Stop();
    mFrameTimer.reset();
  }
  if (mLoop) {
    mLoop->SetWaker(nullptr);
    mLoop->SetWaiter([](MainLoop::Clock::time_point deadline) { std::this_thread::sleep_until(deadline); });
  }
  igraphics::StopWatchingDisplay();
  if (Graphics()) Graphics()->SetPlatformView(nullptr);
  if (mPlug) mPlug->CloseWindow();
  // With the display gone, taking the window down would only talk to a dead connection.
  if (mWindow && !igraphics::DisplayLost()) SDL_DestroyWindow(mWindow);
  if (mPlug && !igraphics::DisplayLost()) SDL_Quit();
  mWindow = nullptr;
  mPlug = nullptr;
  mLoop = nullptr;
}

igraphics::IGraphics* SdlHostWindow::Graphics() const { return mPlug ? mPlug->GetUI() : nullptr; }

void SdlHostWindow::WaitForEvents(MainLoop::Clock::time_point deadline) {
  if (igraphics::DisplayLost()) {
    std::this_thread::sleep_until(
        std::min(deadline, MainLoop::Clock::now() + std::chrono::milliseconds(kLongestWaitMs)));
    return;
  }
  // Rounded up: a wait cut short of the deadline would spin through its last millisecond.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - MainLoop::Clock::now());
  const int timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, kLongestWaitMs));
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, timeoutMs)) return;
  Dispatch(event);
  while (!igraphics::DisplayLost() && SDL_PollEvent(&event)) Dispatch(event);
}

void SdlHostWindow::Dispatch(const SDL_Event& event) {
  igraphics::IGraphics* graphics = Graphics();
  if (graphics && mPointer.Handle(event, *graphics, WindowSize())) return;
  switch (event.type) {
    case SDL_QUIT:
      mLoop->RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      OnKey(event.key);
      break;
    case SDL_TEXTINPUT:
      OnText(event.text);
      break;
    default:
      break;
  }
}

void SdlHostWindow::OnWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
      OnShown();
      break;
    // Without a compositor an expose has lost the window's content; SDL drops the window's
    // surface on a resize and makes a new one at the next present. Either way the editor's own
    // picture is whole, so showing it again is enough: drawing it anew cost a frame each time.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      ShowAgain();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      mLoop->RequestQuit();
      break;
    default:
      break;
  }
}

SDL_Point SdlHostWindow::WindowSize() const {
  SDL_Point size{0, 0};
  if (mWindow) SDL_GetWindowSize(mWindow, &size.x, &size.y);
  return size;
}

void SdlHostWindow::OnKey(const SDL_KeyboardEvent& event) {
  std::optional<IKeyPress> press = mKeys.OnKeyDown(event.keysym);
  if (!press || !Graphics()) return;
  press->isRepeat = event.repeat != 0;
  Graphics()->OnKeyDown(mPointer.LastX(), mPointer.LastY(), *press);
}

void SdlHostWindow::OnText(const SDL_TextInputEvent& event) {
  const std::optional<IKeyPress> press = mKeys.OnText(event.text, SDL_GetModState());
  if (press && Graphics()) Graphics()->OnKeyDown(mPointer.LastX(), mPointer.LastY(), *press);
}

void SdlHostWindow::OnShown() {
  igraphics::IGraphics* graphics = Graphics();
  if (!graphics || !mFrameTimer) return;
  graphics->SetAllControlsDirty();
  FollowEditorSize();
  const SDL_Point frame = WindowSize();
  EditorLog("viewDidMoveToWindow window=1 scale=%.2f frame=(%.1f,%.1f) drawable=(%.1f,%.1f)",
            static_cast<double>(graphics->GetScreenScale()), static_cast<double>(frame.x), static_cast<double>(frame.y),
            static_cast<double>(graphics->SurfacePixelWidth()), static_cast<double>(graphics->SurfacePixelHeight()));
  mFrameTimer->Start();
  mFrameTimer->Tick();
}

void SdlHostWindow::ShowAgain() {
  if (!Graphics() || !mFrameTimer) return;
  mFrameTimer->Start();
  // A frame with nothing to draw presents nothing, so the picture is presented here.
  if (!Render() && !Graphics()->IsUIOpenDeferred()) Present();
}

bool SdlHostWindow::Shown() const {
  return mWindow && (SDL_GetWindowFlags(mWindow) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN)) == SDL_WINDOW_SHOWN;
}

bool SdlHostWindow::Minimized() const { return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0; }

bool SdlHostWindow::HasFocus() const { return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0; }

bool SdlHostWindow::RenderNow() { return Render(); }

void SdlHostWindow::HidePointer(bool hidden) {
  if (!igraphics::DisplayLost()) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

// The window is as large as the editor in points.
void SdlHostWindow::MovePointer(float x, float y) {
  if (mWindow && !igraphics::DisplayLost())
    SDL_WarpMouseInWindow(mWindow, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

bool SdlHostWindow::Render() {
  igraphics::IGraphics* graphics = Graphics();
  if (!graphics || !mWindow || igraphics::DisplayLost()) return false;
  return igraphics::RenderEditorFrame(*graphics, [this] { Present(); });
}

// The window follows only a size the editor asked for, never argues with the window manager.
void SdlHostWindow::FollowEditorSize() {
  igraphics::IGraphics* graphics = Graphics();
  if (graphics->Width() == mWindowWidth && graphics->Height() == mWindowHeight) return;
  mWindowWidth = graphics->Width();
  mWindowHeight = graphics->Height();
  SDL_SetWindowSize(mWindow, mWindowWidth, mWindowHeight);
}

void SdlHostWindow::Present() {
  igraphics::IGraphics* graphics = Graphics();
  cairo_surface_t* surface = CanvasOf(*graphics).GetSurface();
  if (!graphics->SurfaceReady() || igraphics::DisplayLost()) return;
  FollowEditorSize();
  SDL_Surface* target = SDL_GetWindowSurface(mWindow);
  if (!target) return;
  cairo_surface_flush(surface);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
      cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return;
  // A copy, not a blend: the editor's picture is opaque and stands for the whole window.
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  if (picture->w == target->w && picture->h == target->h)
    SDL_BlitSurface(picture, nullptr, target, nullptr);
  else
    SDL_BlitScaled(picture, nullptr, target, nullptr);
  SDL_FreeSurface(picture);
  SDL_UpdateWindowSurface(mWindow);
}

}  // namespace iplug
