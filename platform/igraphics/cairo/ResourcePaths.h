#pragma once

#include <string>
#include <vector>

namespace iplug::igraphics {

// Name of the environment variable that points the UI layer at another resource folder
// (tests and development runs).
inline constexpr const char* kResourceDirEnv = "VANTREL_RESOURCES";

// The folders searched for resources, first match wins: the environment override, then beside
// the running program as the build tree lays them out ("resources") and as an installed tree
// does ("../share/tawny-lark"), then the source tree's (fonts only: images are drawn at build time).
std::vector<std::string> ResourceRoots();

// Full path of a resource file: its name is tried as given, then under "images/" and "fonts/",
// in every root. Empty when nothing is found.
std::string FindResource(const std::string& name);

}  // namespace iplug::igraphics
