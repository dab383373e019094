#include "platform/igraphics/sdl/X11DisplayLoss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <utility>

namespace iplug::igraphics {
namespace {

bool gLost = false;
std::function<void()> gOnLost;
Display* gWatched = nullptr;
XIOErrorHandler gOtherDisplays = nullptr;

// Xlib's own handler would print its message and exit(1) before the exit handler is asked; it
// stays in charge of any other connection.
int KeepQuietOnIOError(Display* display) {
  if (display != gWatched && gOtherDisplays) return gOtherDisplays(display);
  return 0;
}

// Xlib calls this in place of exit(1). Returning is allowed: the connection stays marked broken
// and every later Xlib call on it fails at once. It may be called again by such a call.
void OnDisplayGone(Display*, void*) {
  if (gLost) return;
  gLost = true;
  std::fputs("display closed; quitting\n", stderr);
  if (gOnLost) gOnLost();
}

}  // namespace

void WatchForDisplayLoss(SDL_Window* window, std::function<void()> onLost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gOnLost = std::move(onLost);
  gWatched = info.info.x11.display;
  const XIOErrorHandler previous = XSetIOErrorHandler(KeepQuietOnIOError);
  if (previous != KeepQuietOnIOError) gOtherDisplays = previous;
  XSetIOErrorExitHandler(gWatched, OnDisplayGone, nullptr);
}

void StopWatchingDisplay() { gOnLost = nullptr; }

bool DisplayLost() { return gLost; }

}  // namespace iplug::igraphics
