/*
 * Turns a resource name into a path on disk by trying it in a list of folders in order. The list
 * is rebuilt for each relative lookup, so a changed environment variable counts from the next
 * call, and a folder that does not exist simply yields no match.
 */
#include "platform/igraphics/cairo/ResourcePaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace iplug::igraphics {
namespace fs = std::filesystem;

std::vector<std::string> ResourceRoots() {
  std::vector<std::string> roots;
  if (const char* env = std::getenv(kResourceDirEnv); env && *env) roots.emplace_back(env);
  // Relative to the running program, so a copied or installed tree keeps its resources.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    roots.push_back((exe.parent_path() / "resources").string());  // the build tree
    roots.push_back((exe.parent_path() / VANTREL_INSTALLED_RESOURCE_DIR).lexically_normal().string());
  }
  roots.emplace_back(VANTREL_SOURCE_RESOURCE_DIR);
  return roots;
}

std::string FindResource(const std::string& name) {
  if (name.empty()) return {};
  if (fs::path(name).is_absolute()) return fs::is_regular_file(name) ? name : std::string{};
  for (const std::string& root : ResourceRoots()) {
    // For a.png in root /r this tries /r/a.png, /r/images/a.png, then /r/fonts/a.png before the
    // next root.
    for (const char* sub : {"", "images", "fonts"}) {
      const fs::path candidate = fs::path(root) / sub / name;
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
  return {};
}

}  // namespace iplug::igraphics
