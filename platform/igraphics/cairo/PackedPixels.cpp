/*
 * Cuts an image into tiles, deflates each one separately and later inflates just the tiles a
 * requested area touches. FromRGBA packs into a vector of its own, while FromTiles adopts bytes
 * that already exist; either way mOwner keeps mBytes alive. Tile i lies between entries i and i +
 * 1 of mTileStart, so PackTile must be called in the same row-by-row order from which UnpackTile
 * computes its index. CopyTo then stitches the inflated pieces into the target.
 */
#include "platform/igraphics/cairo/PackedPixels.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/igraphics/cairo/PremultipliedPixel.h"

namespace iplug::igraphics {
namespace {

// Packing runs once, at build time; a tighter level would save disk, not drawing time.
constexpr int kDeflateLevel = Z_BEST_SPEED;

}  // namespace

// Rounds up on each side, so a partial tile counts: 130 x 61 pixels give 3 x 2 = 6 tiles.
size_t PackedPixels::TileCount(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>((width + kTileSize - 1) / kTileSize) *
         static_cast<size_t>((height + kTileSize - 1) / kTileSize);
}

std::unique_ptr<PackedPixels> PackedPixels::FromRGBA(const unsigned char* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<PackedPixels> packed(new PackedPixels(width, height));
  auto bytes = std::make_shared<std::vector<unsigned char>>();
  std::vector<uint32_t> scratch;
  const int tilesDown = (height + kTileSize - 1) / kTileSize;
  for (int row = 0; row < tilesDown; ++row)
    for (int column = 0; column < packed->TilesAcross(); ++column) packed->PackTile(rgba, column, row, *bytes, scratch);
  packed->mTileStart.push_back(bytes->size());
  // Shrinking may move the buffer, so mBytes is taken only after it.
  bytes->shrink_to_fit();
  packed->mBytes = bytes->data();
  packed->mSize = bytes->size();
  packed->mOwner = std::move(bytes);
  return packed;
}

std::unique_ptr<PackedPixels> PackedPixels::FromTiles(int width, int height, const unsigned char* bytes, size_t size,
                                                      std::vector<size_t> tileStarts,
                                                      std::shared_ptr<const void> owner) {
  const size_t tiles = TileCount(width, height);
  // Starting at 0, ending at size and never decreasing together keep each tile's range within
  // bytes, which UnpackTile relies on without checking.
  if (tiles == 0 || tileStarts.size() != tiles + 1 || tileStarts.front() != 0 || tileStarts.back() != size ||
      !std::is_sorted(tileStarts.begin(), tileStarts.end()))
    return nullptr;
  std::unique_ptr<PackedPixels> packed(new PackedPixels(width, height));
  packed->mOwner = std::move(owner);
  packed->mBytes = bytes;
  packed->mSize = size;
  packed->mTileStart = std::move(tileStarts);
  return packed;
}

void PackedPixels::PackTile(const unsigned char* rgba, int column, int row, std::vector<unsigned char>& packed,
                            std::vector<uint32_t>& scratch) {
  const int x0 = column * kTileSize, y0 = row * kTileSize;
  // Tiles at the right and bottom edges are stored at their real size: in an image 130 wide,
  // column 2 starts at 120 and is 10 wide.
  const int w = std::min(kTileSize, mWidth - x0), h = std::min(kTileSize, mHeight - y0);
  scratch.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = rgba + (static_cast<size_t>(y0 + y) * mWidth + x0) * 4;
    for (int x = 0; x < w; ++x, src += 4) scratch[static_cast<size_t>(y) * w + x] = PremultipliedPixel(src);
  }
  const size_t start = packed.size();
  const uLong rawBytes = static_cast<uLong>(scratch.size() * sizeof(uint32_t));
  // Room for the worst case is added first; compress2 sets packedBytes to what it used, and the
  // vector is cut back to that.
  uLongf packedBytes = compressBound(rawBytes);
  packed.resize(start + packedBytes);
  compress2(packed.data() + start, &packedBytes, reinterpret_cast<const Bytef*>(scratch.data()), rawBytes,
            kDeflateLevel);
  packed.resize(start + packedBytes);
  mTileStart.push_back(start);
}
bool PackedPixels::UnpackTile(int column, int row, std::vector<uint32_t>& pixels) const {
  const size_t index = static_cast<size_t>(row) * TilesAcross() + column;
  const int w = std::min(kTileSize, mWidth - column * kTileSize), h = std::min(kTileSize, mHeight - row * kTileSize);
  pixels.resize(static_cast<size_t>(w) * h);
  // Goes in as the room available and comes back as the bytes inflated; a tile that comes out
  // short counts as damaged.
  uLongf rawBytes = static_cast<uLongf>(pixels.size() * sizeof(uint32_t));
  const size_t start = mTileStart[index];
  return uncompress(reinterpret_cast<Bytef*>(pixels.data()), &rawBytes, mBytes + start,
                    static_cast<uLong>(mTileStart[index + 1] - start)) == Z_OK &&
         rawBytes == pixels.size() * sizeof(uint32_t);
}

void PackedPixels::CopyTo(cairo_surface_t* target, int x, int y) const {
  const int w = std::min(cairo_image_surface_get_width(target), mWidth - x);
  const int h = std::min(cairo_image_surface_get_height(target), mHeight - y);
  if (x < 0 || y < 0 || w <= 0 || h <= 0) return;
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  std::vector<uint32_t> pixels;
  // The last row and column come from the last pixel wanted: x = 50 and w = 20 reach pixel 69, so
  // columns 0 and 1 are visited.
  for (int row = y / kTileSize; row <= (y + h - 1) / kTileSize; ++row)
    for (int column = x / kTileSize; column <= (x + w - 1) / kTileSize; ++column) {
      if (!UnpackTile(column, row, pixels)) continue;  // a damaged tile stays transparent
      const int tileX = column * kTileSize, tileY = row * kTileSize;
      const int tileW = std::min(kTileSize, mWidth - tileX);
      const int left = std::max(x, tileX), right = std::min(x + w, tileX + tileW);
      const int top = std::max(y, tileY), bottom = std::min(y + h, tileY + kTileSize);
      // Rows in pixels are tileW apart, not kTileSize, since an edge tile can be narrower; the
      // target's rows are stride bytes apart.
      for (int py = top; py < bottom; ++py)
        std::memcpy(data + static_cast<size_t>(py - y) * stride + static_cast<size_t>(left - x) * sizeof(uint32_t),
                    &pixels[static_cast<size_t>(py - tileY) * tileW + (left - tileX)],
                    static_cast<size_t>(right - left) * sizeof(uint32_t));
    }
  cairo_surface_mark_dirty(target);
}

}  // namespace iplug::igraphics
