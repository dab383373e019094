// What the performance surface draws, read back from the rendered editor: the well's colour for
// every flavour, the XY marker, the ghost ring's dashes, the wah handle and a disabled chip.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "plugin/editor/FlavorTheme.h"
#include "tests/plugin/perform/PerformSurfaceRig.h"

namespace perform_test {
namespace {

struct Pixel {
  int r, g, b;
};

// Straight (not premultiplied) colour of one pixel of an opaque frame.
Pixel PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const uint32_t v = *reinterpret_cast<const uint32_t*>(row + x * 4);
  EXPECT_EQ(v >> 24, 0xFFu) << "the editor frame is opaque";
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

// c drawn with alpha over an opaque background.
Pixel Over(const Pixel& background, const IColor& c, int alpha) {
  const auto mix = [alpha](int bg, int fg) { return static_cast<int>(std::lround(bg + (fg - bg) * alpha / 255.0)); };
  return {mix(background.r, c.R), mix(background.g, c.G), mix(background.b, c.B)};
}

void ExpectColor(const Pixel& p, const Pixel& expected, const char* what, int tolerance = 2) {
  EXPECT_NEAR(p.r, expected.r, tolerance) << what;
  EXPECT_NEAR(p.g, expected.g, tolerance) << what;
  EXPECT_NEAR(p.b, expected.b, tolerance) << what;
}

// The expanded editor's XY pad and wah strip.
const IRECT kPad{470.f, 48.f, 765.f, 462.f};
const IRECT kWah{773.f, 48.f, 859.f, 462.f};
// A point of the pad's well that no guide, label or default ghost covers.
constexpr int kWellX = 490, kWellY = 300;
const Pixel kCreamWell{154, 149, 134};

class PerformDrawing : public ::testing::Test {
 protected:
  cairo_surface_t* Render() {
    rig.UI().Draw();
    return CanvasOf(rig.UI()).GetSurface();
  }
  Pixel At(int x, int y) { return PixelAt(CanvasOf(rig.UI()).GetSurface(), x, y); }

  Rig rig{true};
};

TEST_F(PerformDrawing, TheWellIsThePaperDarkenedToSevenTenthsForEveryFlavour) {
  Render();
  ExpectColor(At(kWellX, kWellY), kCreamWell, "CREAM well", 0);
  for (int flavor = 0; flavor < fe::kNumFlavors; ++flavor) {
    Push(fe::kFlavor, flavor)(rig);
    Render();
    const IColor& paper = vantrel_ui::themes[flavor].paper;
    const Pixel expected{static_cast<int>(paper.R * 0.7f), static_cast<int>(paper.G * 0.7f),
                         static_cast<int>(paper.B * 0.7f)};
    ExpectColor(At(kWellX, kWellY), expected, vantrel_ui::kFlavorNames[flavor], 0);
  }
}

TEST_F(PerformDrawing, TheMarkerIsAnAmberRingOverATranslucentDisc) {
  constexpr float kX = 520.f, kY = 400.f;
  Down(kX, kY)(rig);
  Render();
  ExpectColor(At(533, 400), {kAmber.R, kAmber.G, kAmber.B}, "ring at radius 13..14");
  ExpectColor(At(529, 400), Over(kCreamWell, kAmber, 71), "disc between the trail dot and the ring");
  ExpectColor(At(540, 400), kCreamWell, "outside the marker");
  Up(kX, kY)(rig);
}

TEST_F(PerformDrawing, TheGhostRingIsDashedClockwiseFromTwelveOClock) {
  // The ghost at x 0.2, y 0.2 on the pad: (529, 379.2).
  Push(fe::kCutoff, 20.0 * std::pow(1000.0, 0.2))(rig);
  Push(fe::kPeak, 0.2)(rig);
  Render();
  const Pixel dash = At(530, 371);  // about 11 degrees clockwise from twelve o'clock
  EXPECT_LT(dash.r, kCreamWell.r - 40) << "the first dash runs from 0 to 25 degrees";
  ExpectColor(At(533, 372), kCreamWell, "the gap from 25 to 45 degrees");
  const Pixel mirrored = At(527, 371);  // about 11 degrees anticlockwise
  ExpectColor(mirrored, kCreamWell, "the dash that would be there if the ring ran anticlockwise");
}

TEST_F(PerformDrawing, TheWahHandleIsAmberWhileEngagedAndFadedWhenIdle) {
  Down(kWah.MW(), kWah.T)(rig);
  Render();
  ExpectColor(At(790, 54), {kAmber.R, kAmber.G, kAmber.B}, "engaged handle, its centre 6 points below the top");
  ExpectColor(At(790, 60), kCreamWell, "below the handle");
  Up(kWah.MW(), kWah.T)(rig);
  Render();
  ExpectColor(At(790, 54), Over(kCreamWell, kAmber, 102), "idle handle");
}

TEST_F(PerformDrawing, ADisabledChipIsDrawnAtFourTenthsOfAnEnabledOnesStrength) {
  Render();
  const IColor& ink = vantrel_ui::themes[fe::kFlavorCream].ink;
  // LATCH (470, 14, 540, 40) is enabled; SET (548, 14, 604, 40) is disabled until the pad engages.
  // Their right edges are probed: the panel's drop shadow still shades the margin at x = 470.
  ExpectColor(At(539, 27), Over(At(536, 27), ink, 89), "enabled outline");
  ExpectColor(At(603, 27), Over(At(600, 27), ink, 35), "disabled outline");
  Down(600.f, 300.f)(rig);
  Render();
  ExpectColor(At(603, 27), Over(At(600, 27), ink, 89), "SET enabled while the pad is engaged");
  Up(600.f, 300.f)(rig);
}

}  // namespace
}  // namespace perform_test
