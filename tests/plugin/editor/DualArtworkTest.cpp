// The printed illustration in dual mode: the print of TWIN and SCREAM leaves the two cutoff
// knobs on plain paper (no scale ring of the single mode's big dial, no response plot).
#include <gtest/gtest.h>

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
using plugin_test::PixelsIn;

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
