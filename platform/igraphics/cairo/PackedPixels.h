#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace iplug::igraphics {

// An image's premultiplied ARGB32 pixels kept as square tiles, each deflated on its own: a knob's
// sprite sheet costs about a tenth of its decoded size, and one cell of it is inflated in well
// under a millisecond. The tiles are packed once, at build time, and read from wherever they lie
// (a mapped file). Nothing changes after it is made, so it may be read from any thread.
class PackedPixels {
 public:
  // Tiles of this many pixels a side: the knob sheets' cells (180 and 108 pixels) each cover
  // about three tiles a side, so a cell inflates little more than itself.
  static constexpr int kTileSize = 60;

  // Packs straight-alpha RGBA (width x height x 4 bytes); null when the sizes are not positive.
  static std::unique_ptr<PackedPixels> FromRGBA(const unsigned char* rgba, int width, int height);
  // Tiles packed before, as Bytes() and TileStarts() give them, read in place from memory that
  // owner keeps alive; null when the sizes are not positive or the table does not fit the bytes.
  static std::unique_ptr<PackedPixels> FromTiles(int width, int height, const unsigned char* bytes, size_t size,
                                                 std::vector<size_t> tileStarts, std::shared_ptr<const void> owner);
  // How many tiles an image of this size has, row by row.
  static size_t TileCount(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Every tile's deflated pixels, and where each starts in them plus the end.
  const unsigned char* Bytes() const { return mBytes; }
  size_t PackedBytes() const { return mSize; }
  const std::vector<size_t>& TileStarts() const { return mTileStart; }
  // Writes the pixels from (x, y) on, as many as the ARGB32 image surface target holds, to its
  // top left; x, y and the target's size must lie within the image.
  void CopyTo(cairo_surface_t* target, int x, int y) const;

 private:
  PackedPixels(int width, int height) : mWidth(width), mHeight(height) {}
  int TilesAcross() const { return (mWidth + kTileSize - 1) / kTileSize; }
  void PackTile(const unsigned char* rgba, int column, int row, std::vector<unsigned char>& packed,
                std::vector<uint32_t>& scratch);
  // Inflates tile (column, row) into pixels (its width x its height), false when damaged.
  bool UnpackTile(int column, int row, std::vector<uint32_t>& pixels) const;

  int mWidth;
  int mHeight;
  std::shared_ptr<const void> mOwner;     // keeps mBytes alive
  const unsigned char* mBytes = nullptr;  // every tile's deflated pixels, row by row of tiles
  size_t mSize = 0;
  std::vector<size_t> mTileStart;  // where each tile starts in mBytes, plus the end
};

}  // namespace iplug::igraphics
