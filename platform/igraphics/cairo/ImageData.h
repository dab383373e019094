#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace iplug::igraphics {

// Decoded pixels of one image file as a premultiplied Cairo ARGB32 surface, plus copies of the
// sprite cells drawn from it. A cell is drawn from its own copy so that filtering at its edges
// can never pick up the neighbouring frame.
class ImageData {
 public:
  // Reads a PNG (or any format stb_image knows); null when the file is missing or unreadable.
  static std::shared_ptr<ImageData> Load(const std::string& path);
  // Wraps raw straight-alpha RGBA bytes (width × height × 4).
  static std::shared_ptr<ImageData> FromRGBA(const unsigned char* rgba, int width, int height);

  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  cairo_surface_t* Surface() const { return mSurface; }
  // The pixels of (x, y, w, h), clipped to the image, as a surface of their own; null when empty.
  cairo_surface_t* Cell(int x, int y, int w, int h);

 private:
  ImageData(cairo_surface_t* surface, int width, int height);

  cairo_surface_t* mSurface;
  int mWidth;
  int mHeight;
  std::map<std::tuple<int, int, int, int>, cairo_surface_t*> mCells;
};

}  // namespace iplug::igraphics
