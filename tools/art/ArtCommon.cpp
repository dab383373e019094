#include "tools/art/ArtCommon.h"

#include <stb_image.h>

#include <cstdio>
#include <string>

#include "platform/igraphics/cairo/KeptImage.h"

namespace art {

namespace {

// Writes the PNG at png again in the form the app keeps it, from the PNG's own decoded pixels,
// so the app draws exactly what decoding the PNG would give.
bool SaveKeptForm(const std::filesystem::path& png) {
  int width = 0, height = 0, channels = 0;
  unsigned char* rgba = stbi_load(png.c_str(), &width, &height, &channels, 4);
  std::string error = "cannot read it back";
  const std::string kept = png.string() + iplug::igraphics::kKeptImageSuffix;
  const bool ok = rgba && iplug::igraphics::WriteKeptImage(kept, rgba, width, height, error);
  stbi_image_free(rgba);
  if (!ok) std::fprintf(stderr, "vantrel_art: cannot write %s: %s\n", kept.c_str(), error.c_str());
  return ok;
}

}  // namespace

bool Save(cairo_surface_t* surface, const std::filesystem::path& path) {
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "vantrel_art: cannot write %s\n", path.c_str());
  cairo_surface_destroy(surface);
  return ok && SaveKeptForm(path);
}

}  // namespace art
