// Images a test hands the editor instead of the files on disk: from memory, injected, or marked
// missing; each reaches the editor through LoadBitmap.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/igraphics/core/IGraphics.h"
#include "tests/igraphics/OpenEditor.h"
#include "tests/igraphics/PixelProbe.h"
#include "tests/igraphics/SilentDelegate.h"

using namespace iplug::igraphics;

namespace {

constexpr int kFrames = 12;

// The bytes of a width × height PNG, one colour.
std::vector<char> PngBytes(const igraphics_test::ScratchDir& dir, int width, int height) {
  // The pixel buffer starts zeroed and the lambda sets only red and alpha, so the image is opaque
  // red.
  const std::string path =
      dir.WritePng("made.png", width, height, [](int, int, unsigned char* rgba) { rgba[0] = rgba[3] = 255; });
  // Binary mode keeps line-end translation from altering the PNG bytes.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ResourceInjectTest : public ::testing::Test {
 protected:
  // The editor is closed while the delegate and the scratch folder still exist, since members are
  // destroyed after this body runs.
  ~ResourceInjectTest() override { delegate.CloseWindow(); }

  std::shared_ptr<ImageData> Pixels(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 255);
    return ImageData::FromRGBA(rgba.data(), width, height);
  }

  igraphics_test::ScratchDir dir;
  igraphics_test::SilentDelegate delegate;
  // Must stay declared after the delegate, because members are initialised in declaration order
  // and this one is built from it.
  IGraphics& g = igraphics_test::OpenEditor(delegate);
};

TEST_F(ResourceInjectTest, AnInjectedImageOfAnOddWidthIsLoadedAsGiven) {
  // A strip whose width is not a multiple of its frames: the frame width rounds down.
  CanvasOf(g).GetResources().Inject("sheet.png", Pixels(12 * 20 + 7, 30));
  const IBitmap sheet = g.LoadBitmap("sheet.png", kFrames, true);
  ASSERT_TRUE(sheet.IsValid());
  // The full width is kept although 12 frames don't divide it: 247 / 12 gives 20, and the 7
  // columns left over belong to no frame.
  EXPECT_EQ(sheet.W(), 247);
  EXPECT_EQ(sheet.FW(), 20);
  EXPECT_EQ(sheet.N(), kFrames);
}

TEST_F(ResourceInjectTest, AnImageMarkedMissingLoadsEmpty) {
  // A null image marks the name as missing, so the load comes back empty.
  CanvasOf(g).GetResources().Inject("panel.png", nullptr);
  EXPECT_FALSE(g.LoadBitmap("panel.png").IsValid());
  // A later injection replaces the mark.
  CanvasOf(g).GetResources().Inject("panel.png", Pixels(920, 640));
  EXPECT_EQ(g.LoadBitmap("panel.png").W(), 920);
}

TEST_F(ResourceInjectTest, AnImageFromMemoryIsDecodedOnceAndKeptUnderItsName) {
  const std::vector<char> png = PngBytes(dir, 920, 640);
  const IBitmap first = g.LoadBitmap("art.png", png.data(), png.size());
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(first.W(), 920);
  EXPECT_EQ(first.H(), 640);
  // This load passes no bytes, so the name alone must find the earlier image. Equal data pointers
  // show that it is shared and not decoded again.
  EXPECT_EQ(g.LoadBitmap("art.png").GetData(), first.GetData());
}

TEST_F(ResourceInjectTest, BytesThatAreNoImageLoadEmpty) {
  const std::string garbage = "not an image at all";
  EXPECT_FALSE(g.LoadBitmap("bad.png", garbage.data(), garbage.size()).IsValid());
  // A null pointer with length 0 must be turned away like undecodable bytes.
  EXPECT_FALSE(g.LoadBitmap("none.png", nullptr, 0).IsValid());
}

TEST(ResourceInjectDeferred, NothingLoadsFromMemoryBeforeTheDrawingContextExists) {
  igraphics_test::SilentDelegate delegate;
  // One forced failure makes the first attempt to open the drawing context fail, which leaves the
  // editor deferred.
  IGraphics& g = igraphics_test::OpenEditor(delegate, 400, 300, /*forcedFailures=*/1);
  ASSERT_TRUE(g.IsUIOpenDeferred());
  igraphics_test::ScratchDir dir;
  const std::vector<char> png = PngBytes(dir, 20, 20);
  const IBitmap bitmap = g.LoadBitmap("art.png", png.data(), png.size());
  EXPECT_FALSE(bitmap.IsValid());
  // The result carries no name either, so it is a wholly empty bitmap and not a named one waiting
  // for its pixels.
  EXPECT_TRUE(bitmap.GetName().empty());
  // There is no fixture here to close the editor, so the test does it itself.
  delegate.CloseWindow();
}

}  // namespace
