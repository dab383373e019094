// Images in the form the app keeps them: packed tiles and mapped rows give exactly the pixels a
// plain decode holds, in every cell and edge case, and a damaged kept file is refused whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/igraphics/cairo/ImageData.h"
#include "platform/igraphics/cairo/KeptImage.h"
#include "platform/igraphics/cairo/PackedPixels.h"
#include "platform/igraphics/cairo/ResourceCache.h"
#include "tests/igraphics/PixelProbe.h"

using namespace iplug::igraphics;

namespace {

// Straight-alpha RGBA that changes in every channel from pixel to pixel, partly transparent.
std::vector<unsigned char> Pattern(int width, int height) {
  // The cast comes first so that the whole product is computed as size_t and not as int.
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // The colour values pass 255 on a large image and wrap at a byte, which is harmless because
      // both images under comparison are made from the same bytes.
      p[0] = static_cast<unsigned char>(x * 7 + y);
      p[1] = static_cast<unsigned char>(y * 5 + x * 3);
      p[2] = static_cast<unsigned char>(x ^ y);
      // Every third diagonal is fully transparent and the rest has an alpha from 128 to 255. Pixel
      // (1, 1) gets 129, while (1, 2) gets 0 although its red is 9, so colour under zero alpha is
      // covered too.
      p[3] = static_cast<unsigned char>((x + y) % 3 == 0 ? 0 : 128 + (x * y) % 128);
    }
  return rgba;
}

// Whether two ARGB32 surfaces hold the same pixels.
bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  // Sizes are compared first, because the row loop uses a's width and height to read both
  // surfaces.
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return false;
  // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
  // landed in it.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  // Rows are compared one at a time and only over w * 4 bytes, since the two strides may differ
  // and any padding after a row means nothing.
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
  // If the tile size changed to a divisor of either dimension, the ragged corner case would no
  // longer test a partial tile. This stops the build instead.
  static_assert(kWidth % PackedPixels::kTileSize != 0 && kHeight % PackedPixels::kTileSize != 0);
  auto packed = ImageData::FromPacked(PackedPixels::FromRGBA(rgba.data(), kWidth, kHeight));
  auto plain = ImageData::FromRGBA(rgba.data(), kWidth, kHeight);
  ASSERT_TRUE(packed && plain);
  ASSERT_TRUE(packed->IsPacked());
  ASSERT_FALSE(plain->IsPacked());

  const int tile = PackedPixels::kTileSize;
  // The rectangles are in image pixels. The clipped case asks for 40 by 40 where only 10 by 10
  // lies inside, and both forms must agree on what comes back.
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
  EXPECT_EQ(packed->Cell(kWidth, 0, 10, 10), nullptr) << "a cell wholly outside is empty";
  // This must follow the cell loop: after the whole image is unpacked, cells come from the surface
  // and no longer exercise the tiles.
  EXPECT_TRUE(SamePixels(packed->Surface(), plain->Surface())) << "unpacked whole";
  EXPECT_TRUE(SamePixels(packed->Cell(180, 360, 180, 180), plain->Cell(180, 360, 180, 180)))
      << "cells after unpacking come from the surface";
}

TEST(PackedImage, TakesAFractionOfTheDecodedSize) {
  // Flat regions with a few edges, as the knob art has: packing must win by far.
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  // i / 4 is the pixel's index and the remainder its column, so columns 301 to 1116 are opaque red
  // and the rest stays transparent.
  for (size_t i = 0; i < rgba.size(); i += 4)
    if ((i / 4) % kWidth > 300) rgba[i] = rgba[i + 3] = 255;
  auto pixels = PackedPixels::FromRGBA(rgba.data(), kWidth, kHeight);
  ASSERT_TRUE(pixels);
  // The decoded image takes 1117 * 1003 * 4 = 4,481,404 bytes, so the packed one may take at most
  // 448,140.
  EXPECT_LT(pixels->PackedBytes() * 10, rgba.size());
  EXPECT_EQ(PackedPixels::FromRGBA(rgba.data(), 0, kHeight), nullptr);
}

// A kept file's bytes, to damage them.
std::string ReadBytes(const std::string& path) {
  // Binary mode and the raw buffer iterator keep each byte as it is, with no newline translation
  // and no skipped whitespace.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is closed when the statement ends and the next load
  // sees all the bytes. Truncating keeps the tail of a longer earlier file from surviving.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(KeptImage, BothFormsLoadToTheDecodedPixels) {
  igraphics_test::ScratchDir dir;
  struct Case {
    const char* what;
    int width, height;
    bool tiles;
  };
  for (const Case& c : {Case{"a knob sheet, kept as tiles", kWidth, kHeight, true},
                        Case{"a plate, kept as rows", 460, 652, false}, Case{"one pixel", 1, 1, false}}) {
    SCOPED_TRACE(c.what);
    // The sheet and the plate must lie on either side of the limit for both forms to be tested:
    // 4,481,404 bytes above it, 460 * 652 * 4 = 1,199,680 below.
    static_assert(size_t{kWidth} * kHeight * 4 > kKeptAsTilesAboveBytes && 460 * 652 * 4 < kKeptAsTilesAboveBytes);
    const std::vector<unsigned char> rgba = Pattern(c.width, c.height);
    const std::string path = (dir.Path() / "image.png.kept").string();
    std::string error;
    ASSERT_TRUE(WriteKeptImage(path, rgba.data(), c.width, c.height, error)) << error;
    auto kept = LoadKeptImage(path);
    auto plain = ImageData::FromRGBA(rgba.data(), c.width, c.height);
    ASSERT_TRUE(kept && plain);
    EXPECT_EQ(kept->IsPacked(), c.tiles);
    // The cell is taken before the whole surface, so that the tiled form still has to unpack it
    // from its tiles.
    EXPECT_TRUE(SamePixels(kept->Cell(0, 0, 180, 180), plain->Cell(0, 0, 180, 180)));
    EXPECT_TRUE(SamePixels(kept->Surface(), plain->Surface()));
  }
}

TEST(KeptImage, ADamagedFileIsRefusedWhole) {
  igraphics_test::ScratchDir dir;
  const std::string path = (dir.Path() / "image.png.kept").string();
  std::string error;
  for (const bool tiles : {true, false}) {
    // At 100 by 80 the pixels take 32,000 bytes, well under the limit, so the second round damages
    // a file kept as rows.
    const int width = tiles ? kWidth : 100, height = tiles ? kHeight : 80;
    const std::vector<unsigned char> rgba = Pattern(width, height);
    ASSERT_TRUE(WriteKeptImage(path, rgba.data(), width, height, error)) << error;
    const std::string good = ReadBytes(path);
    constexpr size_t kHeaderBytes = 32, kWidthAt = 12, kFormAt = 8;
    // Each function receives its own copy of the bytes, so good stays intact and each row applies
    // just one kind of damage.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"header only", [](std::string b) { return b.substr(0, kHeaderBytes); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"a byte too many", [](std::string b) { return b + '\0'; }},
        {"not ours", [](std::string b) { return b.substr(0, 1) + "P" + b.substr(2); }},
        {"an unknown form",
         [](std::string b) {
           b[kFormAt] = '\x07';
           return b;
         }},
        {"wider than its pixels",
         [](std::string b) {
           // The file length does not change, so the size in the header has to be checked against
           // the pixel data. With the low byte first, a width of 100 becomes 255, which would need
           // 81,600 bytes where 32,000 are stored.
           b[kWidthAt] = '\xff';
           return b;
         }},
    };
    for (const auto& [what, damage] : damages) {
      SCOPED_TRACE(std::string(tiles ? "tiles, " : "rows, ") + what);
      WriteBytes(path, damage(good));
      EXPECT_EQ(LoadKeptImage(path), nullptr);
    }
  }
  EXPECT_EQ(LoadKeptImage(dir.Path().string()), nullptr) << "a folder";
  EXPECT_EQ(LoadKeptImage((dir.Path() / "missing.kept").string()), nullptr);
  // The folder "no" does not exist and is not created, so the write fails and has to say why in
  // error.
  EXPECT_FALSE(WriteKeptImage((dir.Path() / "no" / "such.kept").string(), Pattern(2, 2).data(), 2, 2, error));
  EXPECT_FALSE(error.empty());
}

TEST(KeptImage, TheCacheTakesTheKeptFormAndDecodesThePngWhenItIsDamaged) {
  igraphics_test::ScratchDir dir;
  igraphics_test::ResourceDirOverride resources(dir.Path());
  // The PNG is red and its kept form green, so the pixels tell which one was loaded.
  dir.WritePng("art.png", 4, 4, [](int, int, unsigned char* p) { p[0] = p[3] = 255, p[1] = p[2] = 0; });
  std::vector<unsigned char> green(4 * 4 * 4, 0);
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
  std::string error;
  // The kept form is looked up beside the PNG, under the PNG's full name with ".kept" added.
  ASSERT_TRUE(WriteKeptImage((dir.Path() / "art.png.kept").string(), green.data(), 4, 4, error)) << error;
  WriteBytes((dir.Path() / "plain.png.kept").string(), "damaged");
  dir.WritePng("plain.png", 4, 4, [](int, int, unsigned char* p) { p[0] = p[3] = 255, p[1] = p[2] = 0; });

  ResourceCache cache;
  IBitmap kept = cache.LoadBitmap("art.png");
  IBitmap decoded = cache.LoadBitmap("plain.png");
  ASSERT_TRUE(kept.IsValid() && decoded.IsValid());
  // The expected channels run alpha, red, green, blue: green here proves the kept form was used,
  // and red below proves the fallback to the PNG.
  EXPECT_TRUE(igraphics_test::Near(igraphics_test::PixelAt(kept.GetData()->Surface(), 1, 1), 255, 0, 255, 0));
  EXPECT_TRUE(igraphics_test::Near(igraphics_test::PixelAt(decoded.GetData()->Surface(), 1, 1), 255, 255, 0, 0));
}

}  // namespace
