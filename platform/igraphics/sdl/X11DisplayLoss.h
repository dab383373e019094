#pragma once
#include <SDL.h>

#include <functional>

namespace iplug::igraphics {

// The X server going away (a logout, a remote display dropped, the server killed) is a quit like
// SIGTERM rather than Xlib's exit(1): the loss is said in one line, onLost runs once, and from
// then on the window layer must not touch the window or X again. Main thread only, where SDL
// makes every X call. Without X (Wayland, the offscreen driver) nothing is watched.
void WatchForDisplayLoss(SDL_Window* window, std::function<void()> onLost);
// Stops calling onLost (the window is closing); a loss already seen stays seen.
void StopWatchingDisplay();
// Whether the display has gone away since the window was opened.
bool DisplayLost();

}  // namespace iplug::igraphics
