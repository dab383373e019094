#include "platform/igraphics/sdl/SdlHostWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/sdl/EditorLog.h"
#include "platform/igraphics/sdl/NestedMainLoop.h"
#include "platform/igraphics/sdl/SdlClipboard.h"
#include "platform/iplug/IPlugAPP.h"

namespace iplug {

using igraphics::EditorLog;
using igraphics::IKeyPress;

namespace {

constexpr char kWindowTitle[] = "Tawny Lark";

}  // namespace

SdlHostWindow::~SdlHostWindow() { Close(); }

bool SdlHostWindow::Open(IPlugAPP& plug, MainLoop& loop) {
  // The main loop owns SIGINT/SIGTERM; SDL's own handlers would swallow them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Drags keep arriving from outside the window until the release.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  // Touches arrive as fingers; the mouse events SDL makes from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window: SDL video unavailable: %s\n", SDL_GetError());
    return false;
  }
  mPlug = &plug;
  mLoop = &loop;
  EditorLog("view init");
  plug.OpenWindow(nullptr);
  igraphics::IGraphics* graphics = Graphics();
  if (!graphics || !CreateWindow(graphics->Width(), graphics->Height())) {
    Close();
    return false;
  }
  graphics->SetClipboard(std::make_unique<igraphics::SdlClipboard>());
  loop.SetWaiter([this](MainLoop::Clock::time_point deadline) { WaitForEvents(deadline); });
  graphics->SetModalLoop(igraphics::NestedMainLoop(loop));
  mFrameTimer = std::make_unique<igraphics::EditorFrameTimer>(loop, graphics->FPS(), [this] { return Render(); });
  SDL_StartTextInput();
  return true;
}

bool SdlHostWindow::CreateWindow(int width, int height) {
  mWindow = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!mWindow) {
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    return false;
  }
  mRenderer = SDL_CreateRenderer(mWindow, -1, 0);
  if (!mRenderer) {
    std::fprintf(stderr, "window: no renderer: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

void SdlHostWindow::Close() {
  if (mFrameTimer) {
    mFrameTimer.reset();
    EditorLog("window closed");
  }
  if (mLoop) mLoop->SetWaiter([](MainLoop::Clock::time_point deadline) { std::this_thread::sleep_until(deadline); });
  if (mPlug) mPlug->CloseWindow();
  if (mTexture) SDL_DestroyTexture(mTexture);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mWindow) SDL_DestroyWindow(mWindow);
  if (mPlug) SDL_Quit();
  mTexture = nullptr;
  mRenderer = nullptr;
  mWindow = nullptr;
  mPlug = nullptr;
  mLoop = nullptr;
}

igraphics::IGraphics* SdlHostWindow::Graphics() const { return mPlug ? mPlug->GetUI() : nullptr; }

void SdlHostWindow::WaitForEvents(MainLoop::Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - MainLoop::Clock::now());
  // Posted tasks and quit signals do not wake SDL, so never sleep longer than a frame.
  const int timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 16));
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, timeoutMs)) return;
  Dispatch(event);
  while (SDL_PollEvent(&event)) Dispatch(event);
}

void SdlHostWindow::Dispatch(const SDL_Event& event) {
  igraphics::IGraphics* graphics = Graphics();
  if (graphics && mPointer.Handle(event, *graphics, WindowSize())) return;
  switch (event.type) {
    case SDL_QUIT: mLoop->RequestQuit(); break;
    case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
    case SDL_KEYDOWN: OnKey(event.key); break;
    case SDL_TEXTINPUT: OnText(event.text); break;
    default: break;
  }
}

void SdlHostWindow::OnWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
      EditorLog("window shown");
      [[fallthrough]];
    case SDL_WINDOWEVENT_EXPOSED:
      // Without a compositor an expose has lost the window's content: draw it all again.
      if (Graphics()) Graphics()->SetAllControlsDirty();
      mNeedsPresent = true;
      if (mFrameTimer) mFrameTimer->Start();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: mNeedsPresent = true; break;
    case SDL_WINDOWEVENT_CLOSE: mLoop->RequestQuit(); break;
    default: break;
  }
}

SDL_Point SdlHostWindow::WindowSize() const {
  SDL_Point size{0, 0};
  if (mWindow) SDL_GetWindowSize(mWindow, &size.x, &size.y);
  return size;
}

void SdlHostWindow::OnKey(const SDL_KeyboardEvent& event) {
  const std::optional<IKeyPress> press = mKeys.OnKeyDown(event.keysym);
  if (press && Graphics()) Graphics()->OnKeyDown(mPointer.LastX(), mPointer.LastY(), *press);
}

void SdlHostWindow::OnText(const SDL_TextInputEvent& event) {
  const std::optional<IKeyPress> press = mKeys.OnText(event.text, SDL_GetModState());
  if (press && Graphics()) Graphics()->OnKeyDown(mPointer.LastX(), mPointer.LastY(), *press);
}

bool SdlHostWindow::Render() {
  igraphics::IGraphics* graphics = Graphics();
  if (!graphics || !mRenderer) return false;
  const bool drew = graphics->DrawIfDirty();
  if (drew || mNeedsPresent) Present();
  mNeedsPresent = false;
  return drew;
}

void SdlHostWindow::Present() {
  igraphics::IGraphics* graphics = Graphics();
  cairo_surface_t* surface = graphics->GetSurface();
  if (!surface) return;
  cairo_surface_flush(surface);
  const int width = graphics->SurfacePixelWidth();
  const int height = graphics->SurfacePixelHeight();
  if (!mTexture || width != mTextureWidth || height != mTextureHeight) {
    // The editor asked for a new size: the window follows, then a texture of the new size.
    if (mTexture) SDL_DestroyTexture(mTexture);
    SDL_SetWindowSize(mWindow, graphics->Width(), graphics->Height());
    mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    mTextureWidth = width;
    mTextureHeight = height;
    if (!mTexture) return;
  }
  SDL_UpdateTexture(mTexture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  SDL_RenderClear(mRenderer);
  SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
  SDL_RenderPresent(mRenderer);
}

}  // namespace iplug
