// The generated editor images, read back from the build: the sizes the editor's loaders rely on,
// knob cells that never bleed into each other, mostly transparent grain, and margin profiles
// that meet at the corners the panel fixes; and every image kept beside its PNG in the form the
// app loads, with the PNG's own pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/igraphics/cairo/ImageData.h"
#include "platform/igraphics/cairo/KeptImage.h"
#include "platform/igraphics/cairo/ResourcePaths.h"
#include "plugin/editor/FlavorPalette.h"
#include "plugin/editor/IllustrationSlices.h"
#include "plugin/editor/MarginProfiles.h"

namespace {

using iplug::igraphics::ImageData;

// An empty path from FindResource becomes a null image here. Callers assert the pointer before
// reading a size or a pixel, so a misnamed picture fails its test instead of crashing it.
std::shared_ptr<ImageData> LoadArt(const std::string& name) {
  const std::string path = iplug::igraphics::FindResource(name);
  return path.empty() ? nullptr : ImageData::Load(path);
}

// Straight alpha of one pixel.
int AlphaAt(ImageData& image, int x, int y) {
  cairo_surface_t* s = image.Surface();
  // Cairo asks for a flush before pixel memory is read directly, so that pending drawing has
  // reached it.
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  // Alpha is the top byte of cairo's native-endian ARGB word, so 0xFF000000 gives 255 on either
  // byte order. Premultiplying changes the colour bytes alone, hence no division.
  return static_cast<int>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
}

struct KnobSheet {
  const char* suffix;
  int cell;  // the size of the dial it serves, in points at draw scale 1
};

TEST(VantrelArt, EveryImageIsKeptWithThePixelsItsPngDecodesTo) {
  // One known image locates the folder. If it is not found, the parent of an empty path is empty
  // too, and the assertion stops the test before directory_iterator can throw.
  const std::filesystem::path folder = std::filesystem::path(iplug::igraphics::FindResource("cream.png")).parent_path();
  ASSERT_FALSE(folder.empty());
  int images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++images;
    auto decoded = ImageData::Load(entry.path().string());
    auto kept = iplug::igraphics::LoadKeptImage(entry.path().string() + iplug::igraphics::kKeptImageSuffix);
    ASSERT_TRUE(decoded && kept);
    ASSERT_EQ(kept->Width(), decoded->Width());
    ASSERT_EQ(kept->Height(), decoded->Height());
    cairo_surface_t* a = kept->Surface();
    cairo_surface_t* b = decoded->Surface();
    // Rows are compared singly because the two surfaces may have different strides, and bytes
    // beyond width times four are padding, not pixels.
    for (int y = 0; y < decoded->Height(); ++y)
      ASSERT_EQ(std::memcmp(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a),
                            cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b),
                            static_cast<size_t>(decoded->Width()) * 4),
                0)
          << "row " << y;
  }
  // Without this count, a folder with no PNG would pass, as the loop would compare nothing.
  EXPECT_GT(images, 0);
}

TEST(VantrelArt, KnobSheetsHold129FramesInTwelveColumnsAtTheDialSize) {
  for (const auto& palette : vantrel_ui::kPalettes)
    for (const KnobSheet sheet : {KnobSheet{"", 180}, KnobSheet{"-small", 108}}) {
      const std::string stem = std::string(palette.slug) + sheet.suffix;
      SCOPED_TRACE(stem);
      auto art = LoadArt(stem + ".png");
      auto base = LoadArt(stem + "-base.png");
      ASSERT_TRUE(art && base);
      EXPECT_EQ(art->Width(), 12 * sheet.cell);
      // Whole rows are counted: ten rows of twelve hold 120 frames, so the remaining 9 of 129 need
      // an eleventh. At cell size 180 the sheet is 2160 wide and at least 1980 high.
      EXPECT_GE(art->Height() / sheet.cell, 11);
      EXPECT_EQ(base->Width(), sheet.cell);
      EXPECT_EQ(base->Height(), sheet.cell);
    }
}

// A filtered draw of one cell may touch two pixels beyond it; they must be empty.
TEST(VantrelArt, EveryKnobCellKeepsATransparentBorder) {
  constexpr int kBorder = 2;
  for (const char* name : {"cream.png", "sand-small.png", "chip.png", "twin-small.png"}) {
    SCOPED_TRACE(name);
    auto art = LoadArt(name);
    ASSERT_TRUE(art);
    const int cell = art->Width() / 12;
    for (int frame = 0; frame < 129; ++frame) {
      // Frames run left to right, then down. Frame 128 is column 8 of row 10, so with 180-pixel
      // cells it starts at 1440, 1800.
      const int left = (frame % 12) * cell, top = (frame / 12) * cell;
      // Sums alpha over four strips along the cell's edges. Corner pixels are added more than
      // once, which is harmless: alpha is never negative, so the sum is zero exactly when all the
      // border pixels are transparent.
      int opaque = 0;
      for (int i = 0; i < cell; ++i)
        for (int b = 0; b < kBorder; ++b)
          opaque += AlphaAt(*art, left + i, top + b) + AlphaAt(*art, left + i, top + cell - 1 - b) +
                    AlphaAt(*art, left + b, top + i) + AlphaAt(*art, left + cell - 1 - b, top + i);
      ASSERT_EQ(opaque, 0) << "frame " << frame;
    }
  }
}

TEST(VantrelArt, PlatesAreOpaqueAndArtworkAndGrainHaveTheirSizes) {
  for (size_t f = 0; f < vantrel_ui::kPalettes.size(); ++f) {
    const std::string slug = vantrel_ui::kPalettes[f].slug;
    SCOPED_TRACE(slug);
    auto plate = LoadArt(slug + "-plate.png");
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->Width(), 460);
    EXPECT_EQ(plate->Height(), 652);
    for (const auto& [x, y] : {std::pair{0, 0}, {459, 0}, {0, 651}, {459, 651}, {230, 326}})
      EXPECT_EQ(AlphaAt(*plate, x, y), 255);

    auto artwork = LoadArt(vantrel_ui::kArtworkFiles[static_cast<size_t>(vantrel_ui::kArtIndex[f])]);
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->Width(), 460);
    EXPECT_EQ(artwork->Height(), 640);

    // The grain is laid at full weight over the margins: it must stay a faint speckle.
    auto grain = LoadArt(slug + "-grain.png");
    ASSERT_TRUE(grain);
    EXPECT_EQ(grain->Width(), 320);
    EXPECT_EQ(grain->Height(), 320);
    // The mean alpha over 102,400 pixels has to stay below 1% of 255, that is 2.55. A few strong
    // specks can pass, an even veil of alpha 3 cannot.
    double alphaSum = 0;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 320; ++x) alphaSum += AlphaAt(*grain, x, y);
    EXPECT_LT(alphaSum / (320.0 * 320.0), 255 * 0.01);
  }
  for (const char* file : vantrel_ui::kDualArtworkFiles) {
    if (!file) continue;
    auto dual = LoadArt(file);
    ASSERT_TRUE(dual) << file;
    EXPECT_EQ(dual->Width(), 460);
    EXPECT_EQ(dual->Height(), 640);
  }
}

TEST(VantrelArt, MarginProfilesMeetAtTheFixedCorners) {
  using namespace TawnyLark;
  struct Corners {
    vantrel_ui::Rgb topLeft, topRight, bottomLeft, bottomRight;
  };
  const Corners fixed[] = {
      {{253, 245, 222}, {212, 191, 158}, {227, 207, 177}, {180, 158, 123}},
      {{216, 216, 212}, {196, 195, 190}, {167, 165, 160}, {160, 158, 152}},
      {{123, 115, 99}, {35, 34, 28}, {37, 36, 31}, {35, 34, 29}},
      {{105, 102, 98}, {23, 23, 22}, {28, 28, 27}, {19, 19, 18}},
      {{79, 139, 163}, {7, 62, 88}, {13, 69, 97}, {12, 64, 89}},
      {{44, 75, 98}, {37, 75, 98}, {48, 87, 114}, {31, 67, 93}},
      {{250, 243, 227}, {245, 237, 219}, {241, 233, 214}, {241, 233, 214}},
      {{243, 244, 246}, {173, 175, 179}, {192, 195, 200}, {136, 139, 143}},
      {{152, 165, 137}, {144, 157, 129}, {146, 159, 131}, {140, 152, 125}},
      {{85, 32, 35}, {78, 26, 29}, {79, 28, 30}, {73, 23, 26}},
      {{61, 50, 124}, {56, 44, 117}, {57, 45, 119}, {52, 41, 114}},
  };
  // Eleven flavours, four sides, sixteen entries and three colour channels make 2112 values; a
  // table of another size stops the test before any colour is looked up.
  ASSERT_EQ(kMarginProfiles.size(), 11u * 4 * 16 * 3);
  for (int f = 0; f < 11; ++f) {
    SCOPED_TRACE(f);
    const Corners& c = fixed[f];
    // Left and right profiles run from top to bottom, top and bottom ones from left to right, with
    // 0 and 15 as their ends. Two profiles share a corner, and both have to hold the same colour
    // there.
    EXPECT_EQ(MarginColour(f, kProfileLeft, 0), c.topLeft);
    EXPECT_EQ(MarginColour(f, kProfileTop, 0), c.topLeft);
    EXPECT_EQ(MarginColour(f, kProfileRight, 0), c.topRight);
    EXPECT_EQ(MarginColour(f, kProfileTop, 15), c.topRight);
    EXPECT_EQ(MarginColour(f, kProfileLeft, 15), c.bottomLeft);
    EXPECT_EQ(MarginColour(f, kProfileBottom, 0), c.bottomLeft);
    EXPECT_EQ(MarginColour(f, kProfileRight, 15), c.bottomRight);
    EXPECT_EQ(MarginColour(f, kProfileBottom, 15), c.bottomRight);
  }
  // CREAM's profiles are drawn by hand: a few entries from inside them.
  EXPECT_EQ(MarginColour(0, kProfileRight, 7), (vantrel_ui::Rgb{206, 185, 152}));
  // A straight blend of the left side's ends, 253 and 227, would give a red of about 232 at entry
  // 12; 236 is expected, so plain interpolation between the corners cannot replace these entries.
  EXPECT_EQ(MarginColour(0, kProfileLeft, 12), (vantrel_ui::Rgb{236, 219, 190}));
  EXPECT_EQ(MarginColour(0, kProfileBottom, 11), (vantrel_ui::Rgb{195, 173, 138}));
}

}  // namespace
