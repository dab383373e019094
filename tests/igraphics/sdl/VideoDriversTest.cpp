// Which SDL video drivers the window may try, and the reason a user reads when there is no
// display: never SDL's offscreen fallback, never a Wayland probe that cannot find its socket.
#include "platform/igraphics/sdl/VideoDrivers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using iplug::igraphics::ChooseVideoDrivers;

namespace {

// Each row pairs a made-up environment with the driver list and the reason expected from it. A
// non-empty DISPLAY puts x11 in the list unchecked, so even "garbage" is tried, whereas wayland
// needs its socket to exist. The reason is filled in even when a driver is chosen, because opening
// that driver can still fail.
TEST(VideoDrivers, FollowTheDisplaysTheEnvironmentNames) {
  // The sockets that exist for the test. XDG_RUNTIME_DIR "/run/user/1000" plus "wayland-0" gives
  // the first path; "wayland-9" gives one that is absent. The absolute name "/tmp/wl-abs" matches
  // without any runtime directory.
  const std::set<std::string> sockets = {"/run/user/1000/wayland-0", "/tmp/wl-abs"};
  const struct {
    std::map<std::string, std::string> env;
    std::string drivers, why;
  } cases[] = {
      {{}, "", "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      {{{"DISPLAY", ":77"}}, "x11", "cannot open X display \":77\""},
      {{{"DISPLAY", "garbage"}}, "x11", "cannot open X display \"garbage\""},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, "", "Wayland display \"wayland-0\" not found (XDG_RUNTIME_DIR is not set)"},
      {{{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       "",
       "Wayland display \"wayland-9\" not found"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       "wayland",
       "cannot connect to Wayland display \"wayland-0\""},
      {{{"WAYLAND_DISPLAY", "/tmp/wl-abs"}}, "wayland", "cannot connect to Wayland display \"/tmp/wl-abs\""},
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-9"}},
       "x11",
       "cannot open X display \":0\"; Wayland display \"wayland-9\" not found (XDG_RUNTIME_DIR is not set)"},
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       "x11,wayland",
       "cannot open X display \":0\"; cannot connect to Wayland display \"wayland-0\""},
  };
  for (const auto& c : cases) {
    const auto choice = ChooseVideoDrivers(
        [&](const char* name) {
          const auto it = c.env.find(name);
          // An unset name yields null, as getenv does, and a name set to nothing yields "". The
          // first two rows expect both to count as no display.
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        [&](const std::string& path) { return sockets.count(path) > 0; });
    EXPECT_EQ(choice.drivers, c.drivers) << c.why;
    EXPECT_EQ(choice.why, c.why);
  }
}

}  // namespace
