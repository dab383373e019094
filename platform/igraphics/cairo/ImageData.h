#pragma once

#include <cairo.h>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/igraphics/cairo/PackedPixels.h"

namespace iplug::igraphics {

// Decoded pixels of one image file as a premultiplied Cairo ARGB32 surface, plus copies of the
// sprite cells drawn from it. A cell is drawn from its own copy so that filtering at its edges
// can never pick up the neighbouring frame. Only the most recently made copies are kept, so a
// sprite sheet swept through all its frames costs a few cells, not a second sheet. A large image
// may be kept packed (PackedPixels, as the build writes the knob sheets) and its cells are
// unpacked from there.
//
// Threads: main thread only, as Cell and Surface keep what they make.
class ImageData {
 public:
  // Reads a PNG (or any format stb_image knows); null when the file is missing or unreadable.
  static std::shared_ptr<ImageData> Load(const std::string& path);
  // Decodes an encoded image held in memory; null when the bytes are not one.
  static std::shared_ptr<ImageData> Decode(const void* bytes, size_t size);
  // Wraps raw straight-alpha RGBA bytes (width × height × 4).
  static std::shared_ptr<ImageData> FromRGBA(const unsigned char* rgba, int width, int height);
  // Takes over a premultiplied ARGB32 image surface; null when it is not one.
  static std::shared_ptr<ImageData> FromSurface(cairo_surface_t* surface);
  // Takes over packed pixels; null when there are none.
  static std::shared_ptr<ImageData> FromPacked(std::unique_ptr<PackedPixels> packed);

  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // The whole image as a surface; a packed image is unpacked on the first call and kept so.
  cairo_surface_t* Surface();
  bool IsPacked() const { return !mSurface; }
  // The pixels of (x, y, w, h), clipped to the image, as a surface of their own; null when empty.
  // Valid until the next call: callers draw it at once and keep no pointer.
  cairo_surface_t* Cell(int x, int y, int w, int h);

  // More copies than the frames of every knob one flavour shows at once.
  static constexpr size_t kMaxCells = 32;

 private:
  ImageData(cairo_surface_t* surface, int width, int height);
  explicit ImageData(std::unique_ptr<PackedPixels> packed);

  cairo_surface_t* mSurface;  // null while the image is packed
  std::unique_ptr<PackedPixels> mPacked;
  int mWidth;
  int mHeight;
  using CellKey = std::tuple<int, int, int, int>;
  std::map<CellKey, cairo_surface_t*> mCells;
  std::deque<CellKey> mCellOrder;  // oldest first
};

}  // namespace iplug::igraphics
