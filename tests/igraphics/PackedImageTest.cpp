// Large images kept packed: every cell, whole image and edge case unpacks to exactly the pixels
// a plain decoded surface holds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/igraphics/cairo/ImageData.h"
#include "platform/igraphics/cairo/PackedPixels.h"

using namespace iplug::igraphics;

namespace {

// Straight-alpha RGBA that changes in every channel from pixel to pixel, partly transparent.
std::vector<unsigned char> Pattern(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<unsigned char>(x * 7 + y);
      p[1] = static_cast<unsigned char>(y * 5 + x * 3);
      p[2] = static_cast<unsigned char>(x ^ y);
      // Alpha is either 0 or at least 128, so the sheet mixes clear pixels with partly transparent
      // ones and tests the premultiplied values of both.
      p[3] = static_cast<unsigned char>((x + y) % 3 == 0 ? 0 : 128 + (x * y) % 128);
    }
  return rgba;
}

// Whether two ARGB32 surfaces hold the same pixels.
bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return false;
  // Direct reads of a cairo surface are only valid after a flush.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  // Each surface is stepped by its own stride, and bytes beyond the w * 4 of a row are left out of
  // the comparison.
  for (int y = 0; y < h; ++y)
    if (std::memcmp(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a),
                    cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b), w * 4u) != 0)
      return false;
  return true;
}

struct CellCase {
  const char* what;
  int x, y, w, h;
};

// A sheet just above the packing size, with ragged last tiles on both axes.
constexpr int kWidth = 1117, kHeight = 1003;

TEST(PackedImage, EveryCellUnpacksToThePixelsOfTheDecodedImage) {
  const std::vector<unsigned char> rgba = Pattern(kWidth, kHeight);
  // IfLarge packs only above this limit. If the limit rose past the sheet's 4,481,404 bytes, the
  // test would compare two plain images, so the build fails first.
  static_assert(size_t{kWidth} * kHeight * 4 > ImageData::kPackAboveBytes);
  static_assert(kWidth % PackedPixels::kTileSize != 0 && kHeight % PackedPixels::kTileSize != 0);
  // Both images come from the same bytes and differ only in the packing argument, which when left
  // out keeps the image decoded.
  auto packed = ImageData::FromRGBA(rgba.data(), kWidth, kHeight, ImageData::Packing::IfLarge);
  auto plain = ImageData::FromRGBA(rgba.data(), kWidth, kHeight);
  ASSERT_TRUE(packed && plain);
  ASSERT_TRUE(packed->IsPacked());
  ASSERT_FALSE(plain->IsPacked());

  const int tile = PackedPixels::kTileSize;
  // The cells cover a part of one tile, a whole tile, several tiles and the partial tiles at the
  // right and bottom edges. Each is taken while the image is still packed.
  for (const CellCase& c :
       {CellCase{"top left, inside one tile", 0, 0, 20, 20},
        CellCase{"a knob cell across tile borders", 180, 360, 180, 180},
        CellCase{"a small knob cell", 108 * 3, 108 * 2, 108, 108}, CellCase{"exactly one tile", tile, tile, tile, tile},
        CellCase{"one pixel", 601, 7, 1, 1}, CellCase{"the ragged corner", kWidth - 70, kHeight - 50, 70, 50},
        CellCase{"clipped past the edges", kWidth - 10, kHeight - 10, 40, 40},
        CellCase{"one whole row band", 0, 2 * tile, kWidth, tile}}) {
    SCOPED_TRACE(c.what);
    cairo_surface_t* fromPacked = packed->Cell(c.x, c.y, c.w, c.h);
    cairo_surface_t* fromPlain = plain->Cell(c.x, c.y, c.w, c.h);
    ASSERT_TRUE(fromPacked && fromPlain);
    EXPECT_TRUE(SamePixels(fromPacked, fromPlain));
  }
  // x = kWidth is the first column past the image, so nothing is left after clipping and the
  // result is null, not an empty surface.
  EXPECT_EQ(packed->Cell(kWidth, 0, 10, 10), nullptr) << "a cell wholly outside is empty";
  // Asking for the whole surface unpacks the image, so the cell requested after it takes a
  // different path from those in the loop and must still match.
  EXPECT_TRUE(SamePixels(packed->Surface(), plain->Surface())) << "unpacked whole";
  EXPECT_TRUE(SamePixels(packed->Cell(180, 360, 180, 180), plain->Cell(180, 360, 180, 180)))
      << "cells after unpacking come from the surface";
}

TEST(PackedImage, TakesAFractionOfTheDecodedSizeAndSmallImagesStayDecoded) {
  // Flat regions with a few edges, as the knob art has: packing must win by far.
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  // Each row has a single edge, at column 301, between transparent and opaque red.
  for (size_t i = 0; i < rgba.size(); i += 4)
    if ((i / 4) % kWidth > 300) rgba[i] = rgba[i + 3] = 255;
  auto pixels = PackedPixels::FromRGBA(rgba.data(), kWidth, kHeight);
  ASSERT_TRUE(pixels);
  // Multiplying the packed size avoids the rounding of a division: packed bytes must stay under a
  // tenth of the decoded ones.
  EXPECT_LT(pixels->PackedBytes() * 10, rgba.size());

  const std::vector<unsigned char> small = Pattern(460, 640);  // a plate's size
  // Packing is requested, but 460 * 640 * 4 = 1,177,600 bytes do not pass the limit, so the plate
  // stays decoded.
  auto plate = ImageData::FromRGBA(small.data(), 460, 640, ImageData::Packing::IfLarge);
  ASSERT_TRUE(plate);
  EXPECT_FALSE(plate->IsPacked());
  // A width of zero is refused with null, even though the pixel pointer is valid.
  EXPECT_EQ(PackedPixels::FromRGBA(small.data(), 0, 640), nullptr);
}

}  // namespace
