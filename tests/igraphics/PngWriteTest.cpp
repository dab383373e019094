// Renders and captures written as PNG files: a reader sees the old file or the new one whole,
// and a surface with nothing drawn on it can be recognised before it is written.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PixelProbe.h"
#include "platform/igraphics/cairo/CairoCanvas.h"

using namespace iplug::igraphics;
namespace fs = std::filesystem;

namespace {

// Draws one filled rectangle over a transparent surface.
class DrawnCanvas : public CairoCanvas {
 public:
  // The whole frame is drawn during construction, so a test can write or inspect the canvas
  // straight away.
  DrawnCanvas(int w, int h, const IRECT& r, const IColor& colour) : CairoCanvas(w, h, 1.f) {
    BeginFrame();
    BeginClip(IRECT(0, 0, static_cast<float>(w), static_cast<float>(h)));
    // An empty rectangle skips the fill, which is how a case gets a surface that was opened and
    // closed but never painted.
    if (!r.Empty()) FillRect(colour, r);
    EndClip();
    EndFrame();
  }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty folder gives false too, because the count must end at exactly one.
bool OnlyFileIn(const fs::path& folder, const std::string& name) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++count;
    if (entry.path().filename() != name) return false;
  }
  return count == 1;
}

}  // namespace

TEST(PngWrite, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
  igraphics_test::ScratchDir dir;
  const fs::path target = dir.Path() / "shot.png";
  // The unnamed stream closes at the end of this statement, so the old text is on disk before the
  // canvas writes over it.
  std::ofstream(target) << "an older capture";

  DrawnCanvas canvas(24, 16, IRECT(4, 4, 12, 12), IColor(255, 10, 200, 30));
  ASSERT_TRUE(canvas.WritePNG(target.string()));

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(target.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 16);
  // Pixel (8, 8) lies within the 4 to 12 square. Its offset is (8 * 24 + 8) * 4 = 800 bytes, and
  // index 1 from there is green, since four channels were asked for.
  const unsigned char* inside = px + (8 * w + 8) * 4;
  EXPECT_EQ(inside[1], 200);
  stbi_image_free(px);
  EXPECT_TRUE(OnlyFileIn(dir.Path(), "shot.png"));
}

TEST(PngWrite, AFailedWriteLeavesTheTargetAsItWas) {
  igraphics_test::ScratchDir dir;
  // A folder holds the target's name, so the new image cannot be renamed over it.
  const fs::path target = dir.Path() / "shot.png";
  fs::create_directory(target);
  // The file inside shows afterwards whether the failed write emptied or replaced the folder.
  std::ofstream(target / "kept") << "an older file";

  DrawnCanvas canvas(24, 16, IRECT(4, 4, 12, 12), IColor(255, 10, 200, 30));
  EXPECT_FALSE(canvas.WritePNG(target.string()));
  EXPECT_EQ(ReadAll(target / "kept"), "an older file");
  // The one entry expected is the folder "shot.png" itself; a leftover temporary file would make
  // it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
      << "a temporary file stayed";
}

TEST(PngWrite, IntoAMissingFolderFailsAndWritesNothing) {
  igraphics_test::ScratchDir dir;
  DrawnCanvas canvas(24, 16, IRECT(4, 4, 12, 12), IColor(255, 10, 200, 30));
  EXPECT_FALSE(canvas.WritePNG((dir.Path() / "missing" / "shot.png").string()));
  // This also shows that the write does not create the missing folder.
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(PngWrite, OneColourSurfacesAreRecognised) {
  struct Case {
    const char* what;
    IRECT drawn;
    bool oneColour;
  };
  // The single-pixel cases guard both ends of the comparison. The rectangle from (23, 15) to (24,
  // 16) covers just the final pixel of a 24 by 16 surface, so a scan that stopped one pixel early
  // would wrongly report one colour.
  const Case cases[] = {
      {"nothing drawn", IRECT(), true},
      {"one colour over everything", IRECT(0, 0, 24, 16), true},
      {"a rectangle in the middle", IRECT(4, 4, 12, 12), false},
      {"only the last pixel", IRECT(23, 15, 24, 16), false},
      {"only the first pixel", IRECT(0, 0, 1, 1), false},
  };
  for (const Case& c : cases) {
    DrawnCanvas canvas(24, 16, c.drawn, IColor(255, 10, 200, 30));
    EXPECT_EQ(canvas.HasOneColour(), c.oneColour) << c.what;
  }
}
