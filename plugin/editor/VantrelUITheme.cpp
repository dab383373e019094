/*
 * Brings an already built editor into line with the plug-in's state. RefreshVantrelTheme takes one
 * reading of flavour, source, side and dual switches, and from it places the OUTPUT knob, shows or
 * hides the control groups, settles perform mode and recolours the controls. Perform mode comes
 * after the general pass because it hides front groups that the pass has just shown. No control is
 * created or removed here, so it can run after any change of state.
 */
#include <cmath>
#include <string>

#include "FilterEngine/Params.h"
#include "platform/igraphics/controls/ITextControl.h"
#include "platform/igraphics/controls/IVectorBase.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/perform/PerformUI.h"

using namespace iplug::igraphics;

namespace {

constexpr int kSourceFollow = 0;
constexpr int kSourcePlay = 2;
constexpr double kSwitchOn = 0.5;

// The groups that make up the front panel; perform mode covers them with the surface.
constexpr const char* kFrontGroups[] = {"front", "simple", "twin", "scream", "twinMode", "screamMode", "gateFront"};

// What decides which groups show, read from the plug-in and the flip button.
struct ViewState {
  int flavor;
  int source;
  bool back;
  bool twinDual;
  bool screamDual;

  bool Dual() const { return twinDual || screamDual; }
  bool Is(int f) const { return flavor == f; }
};

// The side comes from the flip button, so a layout must set that button first; without one the
// front is assumed. A dual switch counts only under its own flavour, so one left on in TWIN has no
// effect in SCREAM and both flags are never true together.
ViewState ReadViewState(IGraphics& g, Vantrel& plug) {
  const auto plain = [&plug](int param) { return plug.GetParam(param)->Value(); };
  ViewState s{};
  s.flavor = vantrel_ui::ThemeFlavor(&plug);
  s.source = static_cast<int>(std::trunc(plain(fe::kSource)));
  const IControl* flip = g.GetControlWithTag(kTagFlip);
  s.back = flip && flip->GetValue() > kSwitchOn;
  s.twinDual = s.Is(fe::kFlavorTwin) && plain(fe::kTwinDual) >= kSwitchOn;
  s.screamDual = s.Is(fe::kFlavorScream) && plain(fe::kScreamDual) >= kSwitchOn;
  return s;
}

// The OUTPUT knob fills the back panel's free cell: beside the shared dual knobs (SCREAM) or
// GATE's two knobs, after TWIN's five dual knobs, in the middle otherwise.
void PlaceOutputKnob(IGraphics& g, const ViewState& s) {
  IControl* output = g.GetControlWithTag(kTagOutput);
  if (!output) return;
  const float x = (s.Dual() || s.Is(fe::kFlavorGate)) ? 302.f : 160.f;
  const float y = s.twinDual ? 294.f : 152.f;
  // Computed from the window size and not from the knob's present place, so repeated refreshes do
  // not add up offsets. With TWIN dual on at 460 x 652 the target is 302..434 by 294..436.
  const EditorGeometry geometry{g.Width(), g.Height()};
  const IRECT target(geometry.OffsetX() + x, geometry.OffsetY() + y, geometry.OffsetX() + x + 132.f,
                     geometry.OffsetY() + y + 142.f);
  // The negative reduction extends the drawing area above the target by the readout's height.
  output->SetTargetAndDrawRECTs(target, target.GetReducedFromTop(-ModularKnob::kReadoutSpace));
}

void ShowGroup(IGraphics& g, const char* group, bool visible) {
  g.ForControlInGroup(group, [visible](IControl* control) { control->Hide(!visible); });
}

void ShowPanelGroups(IGraphics& g, const ViewState& s) {
  const bool front = !s.back;
  ShowGroup(g, "front", front);
  // The plain knobs give way to the twin or scream set when a dual mode is on, as these occupy the
  // same area.
  ShowGroup(g, "simple", front && !s.Dual());
  ShowGroup(g, "twin", front && s.twinDual);
  ShowGroup(g, "scream", front && s.screamDual);
  ShowGroup(g, "twinMode", front && s.Is(fe::kFlavorTwin));
  ShowGroup(g, "screamMode", front && s.Is(fe::kFlavorScream));
  ShowGroup(g, "gateFront", front && s.Is(fe::kFlavorGate));
  ShowGroup(g, "back", s.back);
  ShowGroup(g, "dualBack", s.back && s.Dual());
  ShowGroup(g, "chaosBack", s.back && s.Is(fe::kFlavorChaos));
  ShowGroup(g, "twinBack", s.back && s.twinDual);
  ShowGroup(g, "gateBack", s.back && s.Is(fe::kFlavorGate));
  ShowGroup(g, "keytrack", s.back && s.source == kSourcePlay);
  ShowGroup(g, "sense", s.back && s.Is(fe::kFlavorGate) && s.source == kSourceFollow);
  ShowGroup(g, "quality", s.back && !s.Is(fe::kFlavorChaos));
  ShowGroup(g, "chaosQuality", s.back && s.Is(fe::kFlavorChaos));
}

// The expanded editor always shows its surface. In the compact one the PERFORM chip switches
// it in place of the front panel; the back panel leaves perform mode.
void SettlePerformMode(IGraphics& g, Vantrel& plug, const ViewState& s) {
  auto* chip = dynamic_cast<PerfChip*>(g.GetControlWithTag(kTagPerform));
  // Only the compact layout attaches this chip, so its absence means the surface has its own room
  // and stays visible.
  if (!chip) {
    ShowGroup(g, "perform", true);
    return;
  }
  // Clears the mode itself instead of just hiding the surface, so flipping back to the front shows
  // the front controls.
  if (s.back) plug.SetPerformMode(false);
  const bool perform = plug.PerformMode();
  chip->SetLit(perform);
  chip->Hide(s.back);
  ShowGroup(g, "perform", perform);
  if (perform)
    for (const char* group : kFrontGroups) ShowGroup(g, group, false);
  // Set both ways, so leaving perform mode brings the source buttons back; they have no group that
  // would do it.
  if (IControl* source = g.GetControlWithTag(kTagSource)) source->Hide(perform);
}

// Takes the style by value and changes only colours, shadows and text, so a control keeps its
// other settings.
IVStyle ThemedStyle(IVStyle style, const vantrel_ui::FlavorTheme& t) {
  style.drawShadows = false;
  style.colorSpec.SetColor(kBG, COLOR_TRANSPARENT);
  style.colorSpec.SetColor(kFG, t.paper);
  style.colorSpec.SetColor(kPR, t.ink);
  style.colorSpec.SetColor(kFR, t.ink);
  style.colorSpec.SetColor(kX1, t.ink);
  const IText text(14.f, t.ink, "Jost-Regular");
  style.labelText = text;
  style.valueText = text;
  return style;
}

void ThemeControls(IGraphics& g, int flavor) {
  // The flavour is used directly as an index, so it must lie within the themes table.
  const vantrel_ui::FlavorTheme& t = vantrel_ui::themes[flavor];
  g.ForAllControlsFunc([&t, flavor](IControl* control) {
    // The three tests are independent, so a control of more than one kind gets each treatment.
    // Text controls keep their own font and size and change only colour.
    if (auto* art = dynamic_cast<FlavorArt*>(control)) art->LoadFlavor(flavor);
    if (auto* vector = dynamic_cast<IVectorBase*>(control)) vector->SetStyle(ThemedStyle(vector->GetStyle(), t));
    if (dynamic_cast<ITextControl*>(control)) control->SetText(control->GetText().WithFGColor(t.ink));
  });
}

}  // namespace

void RefreshVantrelTheme(IGraphics* graphics, Vantrel* plug) {
  if (!graphics || !plug) return;
  IGraphics& g = *graphics;
  const ViewState state = ReadViewState(g, *plug);
  PlaceOutputKnob(g, state);
  ShowPanelGroups(g, state);
  SettlePerformMode(g, *plug, state);
  ThemeControls(g, state.flavor);
  g.SetAllControlsDirty();
}
