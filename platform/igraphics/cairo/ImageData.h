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
// is kept packed (PackedPixels) and its cells are unpacked from there.
//
// Threads: made on any thread (the image decoder's worker included); once handed over, Cell and
// Surface are called on the main thread only, as they keep what they make.
class ImageData {
 public:
  // Whether an image larger than kPackAboveBytes is kept packed. Packing costs about as much as
  // decoding again, so it is done for images decoded ahead of need, not for one needed now.
  enum class Packing { Never, IfLarge };

  // Reads a PNG (or any format stb_image knows); null when the file is missing or unreadable.
  static std::shared_ptr<ImageData> Load(const std::string& path, Packing packing = Packing::Never);
  // Decodes an encoded image held in memory; null when the bytes are not one.
  static std::shared_ptr<ImageData> Decode(const void* bytes, size_t size);
  // Wraps raw straight-alpha RGBA bytes (width × height × 4).
  static std::shared_ptr<ImageData> FromRGBA(const unsigned char* rgba, int width, int height,
                                             Packing packing = Packing::Never);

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
  // Images whose pixels take more than this are kept packed: the knobs' sprite sheets, of which
  // each knob draws one cell at a time. The plates and artworks drawn whole stay decoded.
  static constexpr size_t kPackAboveBytes = size_t{4} << 20;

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
