/*
 * Builds SDL's driver list, X11 ahead of Wayland, together with a matching explanation. The
 * overload without parameters passes the real environment and file system to the one that decides.
 */
#include "platform/igraphics/sdl/VideoDrivers.h"

#include <cstdlib>
#include <filesystem>

namespace iplug::igraphics {
namespace {

// Unset and empty variables both come back as an empty string, so the caller treats them alike.
std::string Value(const EnvLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value ? value : "";
}

}  // namespace

VideoDriverChoice ChooseVideoDrivers(const EnvLookup& lookup, const PathExists& exists) {
  const std::string x11 = Value(lookup, "DISPLAY");
  const std::string wayland = Value(lookup, "WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) return {"", "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"};

  VideoDriverChoice choice;
  // A null driver adds only its failure text: DISPLAY set with a missing Wayland socket gives
  // drivers "x11" and both reasons joined by "; ".
  const auto add = [&](const char* driver, const std::string& failure) {
    if (driver) choice.drivers += choice.drivers.empty() ? driver : std::string(",") + driver;
    choice.why += choice.why.empty() ? failure : "; " + failure;
  };
  if (!x11.empty()) add("x11", "cannot open X display \"" + x11 + "\"");
  if (!wayland.empty()) {
    // The Wayland client library looks for its socket here, and complains on stderr itself when
    // it is missing; a missing socket is said here instead and Wayland is not tried.
    const std::string runtimeDir = Value(lookup, "XDG_RUNTIME_DIR");
    // An absolute WAYLAND_DISPLAY is the socket path itself; "wayland-0" under "/run/user/1000"
    // becomes "/run/user/1000/wayland-0".
    const std::string socket = wayland.front() == '/' ? wayland : runtimeDir + "/" + wayland;
    const std::string name = "Wayland display \"" + wayland + "\"";
    if (wayland.front() != '/' && runtimeDir.empty())
      add(nullptr, name + " not found (XDG_RUNTIME_DIR is not set)");
    else if (!exists(socket))
      add(nullptr, name + " not found");
    else
      add("wayland", "cannot connect to " + name);
  }
  return choice;
}

VideoDriverChoice ChooseVideoDrivers() {
  return ChooseVideoDrivers([](const char* name) { return std::getenv(name); },
                            [](const std::string& path) {
                              // With the error code, a failed lookup counts as not found instead
                              // of throwing.
                              std::error_code ec;
                              return std::filesystem::exists(path, ec);
                            });
}

}  // namespace iplug::igraphics
