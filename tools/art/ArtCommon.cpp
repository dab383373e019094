#include "tools/art/ArtCommon.h"

#include <cstdio>

namespace art {

bool Save(cairo_surface_t* surface, const std::filesystem::path& path) {
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "vantrel_art: cannot write %s\n", path.c_str());
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace art
