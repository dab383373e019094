#pragma once
#include <functional>
#include <string>

namespace iplug::igraphics {

// SDL left to itself falls back to its offscreen driver when no display answers, and the editor
// then draws into nothing. So the drivers SDL may try are chosen here from the environment:
// X11 when DISPLAY is set, Wayland when its socket is there.
struct VideoDriverChoice {
  std::string drivers;  // for SDL's video driver hint, e.g. "x11,wayland"; empty: no display
  std::string why;      // with no drivers: why there is no display; else what to say if none starts
};

// lookup reads an environment variable (null when unset); exists tells whether a path exists.
using EnvLookup = std::function<const char*(const char* name)>;
using PathExists = std::function<bool(const std::string& path)>;

VideoDriverChoice ChooseVideoDrivers(const EnvLookup& lookup, const PathExists& exists);
// From this process's environment and file system.
VideoDriverChoice ChooseVideoDrivers();

}  // namespace iplug::igraphics
