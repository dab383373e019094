#pragma once

#include <cairo.h>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace iplug::igraphics {

// Decoded pixels of one image file as a premultiplied Cairo ARGB32 surface, plus copies of the
// sprite cells drawn from it. A cell is drawn from its own copy so that filtering at its edges
// can never pick up the neighbouring frame. Only the most recently made copies are kept, so a
// sprite sheet swept through all its frames costs a few cells, not a second sheet.
class ImageData {
 public:
  // Reads a PNG (or any format stb_image knows); null when the file is missing or unreadable.
  static std::shared_ptr<ImageData> Load(const std::string& path);
  // Decodes an encoded image held in memory; null when the bytes are not one.
  static std::shared_ptr<ImageData> Decode(const void* bytes, size_t size);
  // Wraps raw straight-alpha RGBA bytes (width × height × 4).
  static std::shared_ptr<ImageData> FromRGBA(const unsigned char* rgba, int width, int height);

  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  cairo_surface_t* Surface() const { return mSurface; }
  // The pixels of (x, y, w, h), clipped to the image, as a surface of their own; null when empty.
  // Valid until the next call: callers draw it at once and keep no pointer.
  cairo_surface_t* Cell(int x, int y, int w, int h);

  // More copies than the frames of every knob one flavour shows at once.
  static constexpr size_t kMaxCells = 32;

 private:
  ImageData(cairo_surface_t* surface, int width, int height);

  cairo_surface_t* mSurface;
  int mWidth;
  int mHeight;
  using CellKey = std::tuple<int, int, int, int>;
  std::map<CellKey, cairo_surface_t*> mCells;
  std::deque<CellKey> mCellOrder;  // oldest first
};

}  // namespace iplug::igraphics
