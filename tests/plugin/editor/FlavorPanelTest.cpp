// The background panel drawn by the real editor, headless: its margins continue the plate
// without a seam, darken away from it as far as they should, and follow the flavour and side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "plugin/editor/FlavorPanel.h"
#include "plugin/editor/VantrelUI.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using namespace iplug::igraphics;

struct Rgbf {
  double r = 0, g = 0, b = 0;
};

// Straight colour of the drawn editor at (x, y), in points at draw scale 1.
Rgbf PixelAt(IGraphics& g, int x, int y) {
  cairo_surface_t* s = CanvasOf(g).GetSurface();
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
  const double a = (v >> 24) / 255.0;
  if (a == 0) return {};
  return {((v >> 16) & 0xFF) / a, ((v >> 8) & 0xFF) / a, (v & 0xFF) / a};
}

Rgbf MeanOver(IGraphics& g, int x0, int x1, int y0, int y1) {
  Rgbf sum;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x, ++n) {
      const Rgbf p = PixelAt(g, x, y);
      sum.r += p.r, sum.g += p.g, sum.b += p.b;
    }
  return {sum.r / n, sum.g / n, sum.b / n};
}

double WorstChannelGap(const Rgbf& a, const Rgbf& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct PanelEditor {
  PanelEditor(int width, int height) : g(plugin_test::OpenRealEditor(plug, width, height)) {}
  void Show(int flavour, bool back) {
    plug.GetParam(fe::kFlavor)->Set(flavour);
    g.GetControlWithTag(kTagFlip)->SetValue(back ? 1.0 : 0.0);
    RefreshVantrelTheme(&g, &plug);
    g.Draw();
  }
  plugin_test::TestPlug plug;
  IGraphics& g;
};

// Means rather than single pixels: the margin's grain speckles land on both sides.
TEST(FlavorPanel, PlateMeetsTheRightMarginWithoutASeamInEveryFlavour) {
  PanelEditor editor(Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  constexpr double kMaxGap = 4.0;
  for (int f = 0; f < fe::kNumFlavors; ++f) {
    editor.Show(f, false);
    for (const int y : {20, 326, 630}) {
      const Rgbf plate = MeanOver(editor.g, 456, 459, y - 10, y + 10);
      const Rgbf margin = MeanOver(editor.g, 461, 464, y - 10, y + 10);
      EXPECT_LE(WorstChannelGap(plate, margin), kMaxGap)
          << vantrel_ui::kFlavorNames[static_cast<size_t>(f)] << " at y " << y << ": plate (" << plate.r << ", "
          << plate.g << ", " << plate.b << "), margin (" << margin.r << ", " << margin.g << ", " << margin.b << ")";
    }
  }
}

TEST(FlavorPanel, BackMarginIsThePaperDarkenedFarFromThePanel) {
  PanelEditor editor(Vantrel::kExpandedWidth, Vantrel::kEditorHeight);
  editor.Show(fe::kFlavorCream, true);
  const double keep = 1.0 - 28.0 / 255.0;  // the darkening is complete 360 points from the panel
  const Rgbf p = PixelAt(editor.g, 868, 326);
  EXPECT_NEAR(p.r, 220 * keep, 2.0);
  EXPECT_NEAR(p.g, 213 * keep, 2.0);
  EXPECT_NEAR(p.b, 192 * keep, 2.0);
}

TEST(FlavorPanel, ShadowIsWiderUnderDarkPaper) {
  const std::array<float, fe::kNumFlavors> blur{36, 36, 52, 52, 52, 52, 36, 36, 36, 52, 52};
  for (int f = 0; f < fe::kNumFlavors; ++f) EXPECT_EQ(FlavorPanel::ShadowBlur(f), blur[static_cast<size_t>(f)]) << f;
}

}  // namespace
