// The printed illustration in dual mode: the print of TWIN and SCREAM leaves the two cutoff
// knobs on plain paper (no scale ring of the single mode's big dial, no response plot).
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FilterEngine/Params.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/PersonalityIllustration.h"
#include "tests/plugin/TestPlug.h"
#include "tests/plugin/editor/EditorFixture.h"

namespace {

using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;

std::vector<uint32_t> PixelsIn(IGraphics& g, const IRECT& r) {
  g.Draw();
  cairo_surface_t* surface = g.GetSurface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint32_t> pixels;
  for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x) {
      uint32_t value;
      std::memcpy(&value, data + y * stride + x * 4, sizeof value);
      pixels.push_back(value);
    }
  return pixels;
}

struct DualCase {
  int flavor;
  int dualSwitch;
  int cutoffs[2];
};

class DualArtwork : public testing::TestWithParam<DualCase> {
 protected:
  DualArtwork() : g(plugin_test::OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight)) {}

  void Set(int param, double plain) {
    plug.GetParam(param)->Set(plain);
    plug.SendParameterValueFromDelegate(param, plain, false);
  }
  const IRECT& KnobRect(int param) {
    for (ModularKnob* knob : plugin_test::ControlsOf<ModularKnob>(g))
      if (knob->GetParamIdx() == param && !knob->IsHidden()) return knob->GetRECT();
    throw std::runtime_error("no visible knob for parameter " + std::to_string(param));
  }

  plugin_test::TestPlug plug;
  IGraphics& g;
};

TEST_P(DualArtwork, NoPrintUnderEitherCutoffKnob) {
  const DualCase c = GetParam();
  Set(fe::kFlavor, c.flavor);
  Set(c.dualSwitch, 1.0);
  auto* illustration = plugin_test::ControlsOf<PersonalityIllustration>(g).at(0);
  for (int cutoff : c.cutoffs) {
    // The knob's own field, below the band its value readout pops up in over the print.
    const IRECT whole = KnobRect(cutoff);
    const IRECT knob(whole.L, whole.T + ModularKnob::kReadoutSpace, whole.R, whole.B);
    const std::vector<uint32_t> printed = PixelsIn(g, knob);
    illustration->Hide(true);
    EXPECT_EQ(PixelsIn(g, knob), printed) << "print under the knob of parameter " << cutoff;
    illustration->Hide(false);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TwinAndScream, DualArtwork,
    testing::Values(DualCase{fe::kFlavorTwin, fe::kTwinDual, {fe::kTwinCutoffA, fe::kTwinCutoffB}},
                    DualCase{fe::kFlavorScream, fe::kScreamDual, {fe::kScreamLpCutoff, fe::kScreamHpCutoff}}));

}  // namespace
