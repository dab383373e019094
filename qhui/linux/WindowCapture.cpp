#include "qhui/linux/WindowCapture.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qhui {
namespace {

// Row by row through the stride: the padding at the end of a row is not part of the image.
bool oneColour(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || width <= 0 || height <= 0) return true;
  std::uint32_t first = 0;
  std::memcpy(&first, data, sizeof first);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
      if (pixel != first) return false;
    }
  }
  return true;
}

cairo_status_t writeToFile(void* file, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
}

// The whole PNG goes to path + ".writing" first; only a complete, closed file replaces path.
bool writePngAtomically(cairo_surface_t* surface, const std::string& path) {
  const std::string temporary = path + ".writing";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = cairo_surface_write_to_png_stream(surface, writeToFile, file) == CAIRO_STATUS_SUCCESS;
  const bool closed = std::fclose(file) == 0;
  std::error_code error;
  if (written && closed) std::filesystem::rename(temporary, path, error);
  if (!written || !closed || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

bool captureEditor(iplug::igraphics::IGraphics& graphics, const std::string& path) {
  if (graphics.IsUIOpenDeferred() || !graphics.SurfaceReady()) return false;
  // Drawn but not presented, the window would go on showing the old picture.
  if (iplug::igraphics::PlatformView* view = graphics.GetPlatformView())
    view->RenderNow();
  else
    graphics.DrawIfDirty();
  cairo_surface_t* surface = graphics.GetSurface();
  cairo_surface_flush(surface);
  if (oneColour(surface)) return false;
  return writePngAtomically(surface, path);
}

}  // namespace qhui
