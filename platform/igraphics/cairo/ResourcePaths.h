#pragma once

#include <string>
#include <vector>

namespace iplug::igraphics {

// Name of the environment variable that points the UI layer at another resource folder
// (tests and development runs).
inline constexpr const char* kResourceDirEnv = "VANTREL_RESOURCES";

// The folders searched for resources, first match wins: the environment override, "resources"
// beside the running program, then the build tree's and the source tree's resource folders.
std::vector<std::string> ResourceRoots();

// Full path of a resource file: its name is tried as given, then under "images/" and "fonts/",
// in every root. Empty when nothing is found.
std::string FindResource(const std::string& name);

}  // namespace iplug::igraphics
