// Captures of a headless editor, read back from the PNG files written.
#include "tests/qhui/linux/LinuxFixture.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qhui/linux/WindowCapture.h"
#include "tests/support/FileSystemKit.h"

namespace {

using namespace iplug::igraphics;
using test_qhui_linux::GestureDelegate;
using test_qhui_linux::LinuxFixture;

// Fills its rectangle with a colour it can be told to change, and counts its draws.
class Swatch : public IControl {
 public:
  Swatch(const IRECT& bounds, IColor colour) : IControl(bounds), mColour(colour) {}
  void Draw(IGraphics& g) override {
    ++draws;
    g.FillRect(mColour, mRECT);
  }
  void Paint(IColor colour) {
    mColour = colour;
    // Despite the false, this marks the swatch for drawing: the next capture shows the new colour.
    SetDirty(false);
  }
  int draws = 0;

 private:
  IColor mColour;
};

struct Png {
  int width = 0;
  int height = 0;
  std::uint32_t pixel = 0;  // premultiplied ARGB at the probed point
};

// A file that cannot be read gives all zeros, so the caller's comparisons fail. x and y are not
// checked and must lie inside the image.
Png readPng(const std::filesystem::path& path, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  Png png;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    png.width = cairo_image_surface_get_width(image);
    png.height = cairo_image_surface_get_height(image);
    // Rows can be padded, so the step down is in bytes of stride; only then is the row indexed in
    // 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    png.pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  }
  // cairo hands back a surface object even on failure, so it is released on both paths.
  cairo_surface_destroy(image);
  return png;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class WindowCapture : public LinuxFixture {
 protected:
  Swatch* addSwatch(const IRECT& bounds, IColor colour) {
    return static_cast<Swatch*>(graphics->AttachControl(new Swatch(bounds, colour)));
  }
  std::filesystem::path at(const char* name) const { return dir.path() / name; }
  test_support::TempFolder dir;
};

TEST_F(WindowCapture, WritesTheEditorAtItsPixelSize) {
  ASSERT_TRUE(qhui::captureEditor(*graphics, at("s.png")));
  const Png png = readPng(at("s.png"), 150, 150);
  EXPECT_EQ(png.width, 400);
  EXPECT_EQ(png.height, 300);
  // The fill 200, 80, 40 is C8, 50, 28 in hex, and with alpha 255 premultiplying changes nothing.
  EXPECT_EQ(png.pixel, 0xFFC85028u);  // the logging control's fill
  EXPECT_FALSE(std::filesystem::exists(at("s.png.writing")));
}

TEST_F(WindowCapture, DrawsOnlyWhatIsPendingAsAFrameWould) {
  Swatch* swatch = addSwatch(IRECT(0, 0, 50, 50), IColor(255, 0, 0, 255));
  ASSERT_TRUE(qhui::captureEditor(*graphics, at("first.png")));
  const int drawsAfterFirst = swatch->draws;
  ASSERT_TRUE(qhui::captureEditor(*graphics, at("clean.png")));
  EXPECT_EQ(swatch->draws, drawsAfterFirst);  // nothing dirty, nothing drawn again

  swatch->Paint(IColor(255, 0, 255, 0));
  ASSERT_TRUE(qhui::captureEditor(*graphics, at("changed.png")));
  EXPECT_EQ(readPng(at("first.png"), 10, 10).pixel, 0xFF0000FFu);
  EXPECT_EQ(readPng(at("changed.png"), 10, 10).pixel, 0xFF00FF00u);
}

TEST_F(WindowCapture, TheWindowDrawsAndPresentsWhenThereIsOne) {
  test_qhui_linux::FakeView view(*graphics);
  graphics->SetPlatformView(&view);
  ASSERT_TRUE(qhui::captureEditor(*graphics, at("s.png")));
  // The capture asks the view for one frame instead of drawing by itself, and that frame clears
  // the dirty state.
  EXPECT_EQ(view.frames, 1);
  EXPECT_FALSE(graphics->IsDirty());
  graphics->SetPlatformView(nullptr);
}

TEST_F(WindowCapture, OneColourIsRefusedAndOnePixelOffIsNot) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the first capture. Both refusals must leave it as it is.
  std::ofstream(at("s.png")) << "earlier capture";
  // A surface nothing has drawn on is transparent all over: not a picture of the editor.
  GestureDelegate empty;
  empty.mMakeGraphicsFunc = [&empty]() -> iplug::IGraphicsSeam* { return new CairoGraphics(empty, 400, 300); };
  empty.OpenWindow(nullptr);
  EXPECT_FALSE(qhui::captureEditor(*empty.GetUI(), at("s.png")));
  // Nor is one covered in a single colour.
  addSwatch(IRECT(0, 0, 400, 300), IColor(255, 30, 30, 30));
  // The swatch was attached last and covers the logging control too, whose fill would otherwise be
  // a second colour.
  EXPECT_FALSE(qhui::captureEditor(*graphics, at("s.png")));
  EXPECT_EQ(contents(at("s.png")), "earlier capture");
  EXPECT_FALSE(std::filesystem::exists(at("s.png.writing")));

  // A single pixel in the last corner, with blue 31 (1F) against 30 (1E) elsewhere: a check that
  // stopped short of the end or sampled a few points would still refuse the picture.
  addSwatch(IRECT(399, 299, 400, 300), IColor(255, 30, 30, 31));
  ASSERT_TRUE(qhui::captureEditor(*graphics, at("s.png")));
  EXPECT_EQ(readPng(at("s.png"), 399, 299).pixel, 0xFF1E1E1Fu);
  EXPECT_EQ(readPng(at("s.png"), 0, 0).pixel, 0xFF1E1E1Eu);
}

TEST_F(WindowCapture, AMissingFolderFailsWithoutLeavingAnything) {
  EXPECT_FALSE(qhui::captureEditor(*graphics, at("missing/s.png")));
  EXPECT_FALSE(std::filesystem::exists(at("missing")));
}

TEST_F(WindowCapture, NothingIsCapturedWhileTheEditorBuildWaits) {
  GestureDelegate waiting;
  waiting.mMakeGraphicsFunc = [&waiting]() -> iplug::IGraphicsSeam* {
    auto* g = new CairoGraphics(waiting, 400, 300);
    // Set inside the factory, before OpenWindow gets the graphics, so that the first draw context
    // fails and the build is put off.
    g->ForceDrawContextFailures(1);
    return g;
  };
  waiting.OpenWindow(nullptr);
  // Without this deferral the refusal below would prove nothing.
  ASSERT_TRUE(waiting.GetUI()->IsUIOpenDeferred());
  EXPECT_FALSE(qhui::captureEditor(*waiting.GetUI(), at("s.png")));
  EXPECT_FALSE(std::filesystem::exists(at("s.png")));
}

}  // namespace
