/*
 * Turns encoded or raw image bytes into premultiplied ARGB32 surfaces and cuts cells out of them.
 * Load and Decode both go through FromRGBA, while FromSurface and FromPacked take over pixels that
 * are ready. An image holds either mSurface or mPacked: Surface turns a packed one into an
 * unpacked one for good, and Cell reads from whichever is there. The cells are owned here, found
 * through mCells and aged by mCellOrder, and the two must hold the same keys.
 */
#include "platform/igraphics/cairo/ImageData.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/igraphics/cairo/PremultipliedPixel.h"

namespace iplug::igraphics {

std::shared_ptr<ImageData> ImageData::Load(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!rgba) return nullptr;
  auto image = FromRGBA(rgba, w, h);
  stbi_image_free(rgba);
  return image;
}

std::shared_ptr<ImageData> ImageData::Decode(const void* bytes, size_t size) {
  // stb_image takes the length as an int, so a larger size is refused before the cast.
  if (!bytes || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba =
      stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h, &channels, 4);
  if (!rgba) return nullptr;
  auto image = FromRGBA(rgba, w, h);
  stbi_image_free(rgba);
  return image;
}

std::shared_ptr<ImageData> ImageData::FromRGBA(const unsigned char* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    const unsigned char* src = rgba + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, src += 4) row[x] = PremultipliedPixel(src);
  }
  cairo_surface_mark_dirty(surface);
  return std::shared_ptr<ImageData>(new ImageData(surface, width, height));
}

// Owns surface from the call on, so a refused one is destroyed here and the caller must not
// release it.
std::shared_ptr<ImageData> ImageData::FromSurface(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::shared_ptr<ImageData>(
      new ImageData(surface, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)));
}

std::shared_ptr<ImageData> ImageData::FromPacked(std::unique_ptr<PackedPixels> packed) {
  if (!packed) return nullptr;
  return std::shared_ptr<ImageData>(new ImageData(std::move(packed)));
}

ImageData::ImageData(cairo_surface_t* surface, int width, int height)
    : mSurface(surface), mWidth(width), mHeight(height) {}

// The sizes are read from mPacked, not from the moved-from parameter; this works because mPacked
// is declared before mWidth and mHeight.
ImageData::ImageData(std::unique_ptr<PackedPixels> packed)
    : mSurface(nullptr), mPacked(std::move(packed)), mWidth(mPacked->Width()), mHeight(mPacked->Height()) {}

ImageData::~ImageData() {
  for (auto& [key, cell] : mCells) cairo_surface_destroy(cell);
  if (mSurface) cairo_surface_destroy(mSurface);
}

cairo_surface_t* ImageData::Surface() {
  if (!mSurface) {
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight);
    mPacked->CopyTo(mSurface, 0, 0);
    // From here on Cell copies from mSurface; cells made earlier stay valid, as they hold their
    // own pixels.
    mPacked.reset();
  }
  return mSurface;
}

cairo_surface_t* ImageData::Cell(int x, int y, int w, int h) {
  // Clipping comes before the key is built, so requests that clip to the same area share one copy.
  // In an image 100 wide, x = -10 and w = 30 give x0 = 0 and x1 = 20, a cell 20 wide.
  const int x0 = std::clamp(x, 0, mWidth), y0 = std::clamp(y, 0, mHeight);
  const int x1 = std::clamp(x + w, 0, mWidth), y1 = std::clamp(y + h, 0, mHeight);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  const auto key = std::make_tuple(x0, y0, x1 - x0, y1 - y0);
  if (auto found = mCells.find(key); found != mCells.end()) return found->second;

  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
  if (mPacked) {
    mPacked->CopyTo(cell, x0, y0);
  } else {
    cairo_t* cr = cairo_create(cell);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, mSurface, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  // Cells leave in the order they were made, as a hit above does not renew a cell's place. Making
  // room before the insert keeps the count at kMaxCells.
  if (mCells.size() >= kMaxCells) {
    cairo_surface_destroy(mCells.at(mCellOrder.front()));
    mCells.erase(mCellOrder.front());
    mCellOrder.pop_front();
  }
  mCells.emplace(key, cell);
  mCellOrder.push_back(key);
  return cell;
}

}  // namespace iplug::igraphics
