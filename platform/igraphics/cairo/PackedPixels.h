#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace iplug::igraphics {

// An image's premultiplied ARGB32 pixels kept as square tiles, each deflated on its own: a knob's
// sprite sheet costs about a tenth of its decoded size, and one cell of it is inflated in well
// under a millisecond. Nothing changes after FromRGBA, so it may be built on one thread and read
// on another once handed over.
class PackedPixels {
 public:
  // Tiles of this many pixels a side: the knob sheets' cells (180 and 108 pixels) each cover
  // about three tiles a side, so a cell inflates little more than itself.
  static constexpr int kTileSize = 60;

  // Packs straight-alpha RGBA (width x height x 4 bytes); null when the sizes are not positive.
  static std::unique_ptr<PackedPixels> FromRGBA(const unsigned char* rgba, int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // The bytes the packed tiles take.
  size_t PackedBytes() const { return mBytes.size(); }
  // Writes the pixels from (x, y) on, as many as the ARGB32 image surface target holds, to its
  // top left; x, y and the target's size must lie within the image.
  void CopyTo(cairo_surface_t* target, int x, int y) const;

 private:
  PackedPixels(int width, int height);
  int TilesAcross() const { return (mWidth + kTileSize - 1) / kTileSize; }
  int TilesDown() const { return (mHeight + kTileSize - 1) / kTileSize; }
  void PackTile(const unsigned char* rgba, int column, int row, std::vector<uint32_t>& scratch);
  // Inflates tile (column, row) into pixels (its width x its height), false when damaged.
  bool UnpackTile(int column, int row, std::vector<uint32_t>& pixels) const;

  int mWidth;
  int mHeight;
  std::vector<unsigned char> mBytes;  // every tile's deflated pixels, row by row of tiles
  std::vector<size_t> mTileStart;     // where each tile starts in mBytes, plus the end
};

}  // namespace iplug::igraphics
