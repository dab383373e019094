// The themed controls with images the test supplies (or withholds) through the editor's resource
// cache: odd-sized knob sheets and artwork, missing images, and TWIN's dual artwork.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/igraphics/cairo/ImageData.h"
#include "plugin/editor/FlavorPanel.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/PersonalityIllustration.h"
#include "plugin/editor/VantrelUI.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using namespace iplug::igraphics;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Builds an image by asking colour for each pixel, row by row from the top left, four bytes to a
// pixel. One alpha serves the whole image, so 0 makes it fully transparent.
std::shared_ptr<ImageData> Image(int width, int height, const std::function<Rgb(int x, int y)>& colour,
                                 int alpha = 255) {
  std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      unsigned char* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
      p[0] = static_cast<unsigned char>(c.r), p[1] = static_cast<unsigned char>(c.g);
      p[2] = static_cast<unsigned char>(c.b), p[3] = static_cast<unsigned char>(alpha);
    }
  return ImageData::FromRGBA(rgba.data(), width, height);
}

class ArtImages : public testing::Test {
 protected:
  explicit ArtImages(int width = Vantrel::kExpandedWidth) : g(plugin_test::OpenRealEditor(plug, width, 652)) {}

  void Inject(const std::string& name, std::shared_ptr<ImageData> data) {
    CanvasOf(g).GetResources().Inject(name, data);
  }
  // Changes the plug-in's parameter first, then tells the editor about it, so both hold the same
  // value when the controls react. The last argument is false because plain is in the parameter's
  // own units, not normalized.
  void Set(int param, double plain) {
    plug.GetParam(param)->Set(plain);
    plug.SendParameterValueFromDelegate(param, plain, false);
  }
  // Draws the editor with only the controls that keep shows.
  void DrawOnly(const std::function<bool(IControl*)>& keep) {
    // Hide is called with true or false for each control, so a later DrawOnly brings back what an
    // earlier one had hidden.
    g.ForAllControlsFunc([&](IControl* c) { c->Hide(!keep(c)); });
    g.Draw();
  }
  // Reads one pixel of the last drawn frame. Cairo needs the flush before its memory is read
  // directly, and the stride counts bytes, so the row offset is added before the cast to 32-bit
  // pixels. Alpha is dropped: a fully transparent pixel reads as black.
  Rgb At(int x, int y) {
    cairo_surface_t* s = CanvasOf(g).GetSurface();
    cairo_surface_flush(s);
    const uint32_t v =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
  }
  template <typename T>
  static bool Is(IControl* c) {
    return dynamic_cast<T*>(c) != nullptr;
  }
  // The big CUTOFF knob of the front; the other knobs would draw over its place when shown.
  static bool IsBigCutoff(IControl* c) { return Is<ModularKnob>(c) && static_cast<ModularKnob*>(c)->IsBig(); }

  // Must stay above g: members are initialised in declaration order, and g's initialiser opens the
  // editor on plug.
  plugin_test::TestPlug plug;
  IGraphics& g;
};

// Each frame of the sheet in a colour of its own: the dial shows which frame it took.
Rgb FrameColour(int frame) { return {frame, 255 - frame, 77}; }

TEST_F(ArtImages, SheetWhoseWidthIsNotAMultipleOfTwelveUsesWholeCells) {
  constexpr int kCell = 40, kSpare = 5;
  // The sheet is 485 by 440: twelve columns of 40 and five spare pixels at the right, which
  // std::min gives the last column's colour. Frame 128 sits at 10 * 12 + 8 and is painted (128,
  // 127, 77), the colour expected at the dial's centre.
  Inject("sand.png", Image(12 * kCell + kSpare, 11 * kCell,
                           [](int x, int y) { return FrameColour(std::min(x / kCell, 11) + 12 * (y / kCell)); }));
  // Alpha 0 makes the base invisible, so it cannot tint the frame colour that is read back.
  Inject("sand-base.png", Image(
                              kCell, kCell,
                              [](int, int) {
                                return Rgb{0, 0, 0};
                              },
                              0));
  Set(fe::kFlavor, fe::kFlavorSand);
  Set(fe::kCutoff, 20000);  // value 1: frame 128, row 10, column 8, no turn
  DrawOnly(IsBigCutoff);
  EXPECT_EQ(At(124, 184), FrameColour(128));
}

TEST_F(ArtImages, MissingKnobArtLeavesTheDialOutButNotTheLabel) {
  Inject("acid.png", nullptr);
  Set(fe::kFlavor, fe::kFlavorAcid);
  // The panel alone gives the reference colours. The second draw adds the knob: the dial's point
  // must stay as it was, while the label's row must change.
  DrawOnly(Is<FlavorPanel>);
  const Rgb dialArea = At(124, 184), labelArea = At(124, 280);
  DrawOnly([](IControl* c) { return Is<FlavorPanel>(c) || IsBigCutoff(c); });
  EXPECT_EQ(At(124, 184), dialArea) << "no dial without its sheet";
  EXPECT_TRUE(g.SurfaceReady());
  bool labelDrawn = false;
  // Letters have gaps, so a whole stretch of the row is searched and one differing pixel is
  // enough.
  for (int x = 100; x < 150; ++x) labelDrawn |= !(At(x, 280) == labelArea);
  EXPECT_TRUE(labelDrawn) << "the label \"cutoff\" still shows";
}

// 920 wide: SAND's source stops 70 and 390 become 140 and 780, landing at 170 and 436.
TEST_F(ArtImages, LargerArtworkScalesItsSliceStops) {
  const Rgb red{200, 0, 0}, green{0, 200, 0}, blue{0, 0, 200};
  Inject("sand-printed-v1.png", Image(920, 640, [&](int x, int) { return x < 140 ? red : x < 780 ? green : blue; }));
  Set(fe::kFlavor, fe::kFlavorSand);
  DrawOnly(Is<PersonalityIllustration>);
  // The samples at 168 and 172, and at 434 and 438, lie two points either side of the stops, clear
  // of pixels blended at the joins.
  EXPECT_EQ(At(100, 400), red);
  EXPECT_EQ(At(168, 400), red);
  EXPECT_EQ(At(172, 400), green);
  EXPECT_EQ(At(434, 400), green);
  EXPECT_EQ(At(438, 400), blue);
}

TEST_F(ArtImages, ArtworkTooSmallToSliceDrawsNothingAndBreaksNothing) {
  Inject("scream-printed-v1.png", Image(1, 1, [](int, int) { return Rgb{200, 0, 0}; }));
  Set(fe::kFlavor, fe::kFlavorScream);
  DrawOnly(Is<PersonalityIllustration>);
  EXPECT_TRUE(g.SurfaceReady());
  // Showing all controls again checks that the tiny image has not spoiled drawing for the rest of
  // the editor.
  DrawOnly([](IControl*) { return true; });
  EXPECT_TRUE(g.SurfaceReady());
}

TEST_F(ArtImages, TwinShowsItsDualArtworkWhileDualIsOn) {
  const Rgb single{200, 0, 0}, dual{0, 0, 200};
  Inject("twin-printed-v1.png", Image(460, 640, [&](int, int) { return single; }));
  Inject("twin-dual-printed-v1.png", Image(460, 640, [&](int, int) { return dual; }));
  Set(fe::kFlavor, fe::kFlavorTwin);
  // Neither value is a plain 0 or 1: 0.3 must still count as off and 0.7 as on.
  for (const auto& [dualValue, expected] : {std::pair{0.3, single}, std::pair{0.7, dual}}) {
    Set(fe::kTwinDual, dualValue);
    DrawOnly(Is<PersonalityIllustration>);
    EXPECT_EQ(At(300, 400), expected) << "TWIN DUAL " << dualValue;
  }
}

TEST_F(ArtImages, MissingArtworkLeavesTheIllustrationAndItsTitleOut) {
  Inject("chip-printed-v1.png", nullptr);
  Set(fe::kFlavor, fe::kFlavorChip);
  DrawOnly(Is<PersonalityIllustration>);
  // Only the illustration is shown, so any artwork or title in this row would leave a pixel that
  // is not black.
  for (int x = 0; x < 460; x += 3) ASSERT_EQ(At(x, 66), (Rgb{0, 0, 0})) << "title row at x " << x;
}

// The same fixture with the editor opened at compact width, where the panel leaves no room for
// margins.
class CompactArtImages : public ArtImages {
 protected:
  CompactArtImages() : ArtImages(Vantrel::kCompactWidth) {}
};

TEST_F(CompactArtImages, PanelOfThePanelsSizeDrawsNoMargins) {
  Inject("gate-plate.png", nullptr);  // without the plate, any margin or shadow would show
  Set(fe::kFlavor, fe::kFlavorGate);
  DrawOnly(Is<FlavorPanel>);
  for (const auto& [x, y] : {std::pair{0, 326}, {459, 326}, {230, 651}, {459, 651}, {230, 300}})
    EXPECT_EQ(At(x, y), (Rgb{231, 227, 209})) << x << ", " << y;
}

}  // namespace
