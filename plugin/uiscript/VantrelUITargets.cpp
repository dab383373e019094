/*
 * Turns the editor's live controls into a flat list of named targets, and opens or closes the
 * surfaces a script can name. VantrelQHUITargets walks the controls by index, and AppendTargetsOf
 * chooses text, id and area from each control's dynamic type, carrying a count of LATCH chips
 * through the walk. VantrelQHUISurface sends a name either to the flip switch or to the flavor
 * selector, whose names come from VantrelQHUIVocabulary. Targets hold raw control pointers, so a
 * list is usable only while those controls exist.
 */
#include "plugin/uiscript/VantrelUITargets.h"

#include <cctype>
#include <cmath>

#include "FilterEngine/Params.h"
#include "platform/igraphics/controls/IVSliderControl.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/LitButtons.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/PersonalitySelector.h"
#include "plugin/editor/PresetBar.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/perform/PerfChip.h"
#include "plugin/perform/PerfHoldButton.h"
#include "plugin/perform/PerfStrikePad.h"
#include "plugin/perform/PerfWahStrip.h"
#include "plugin/perform/PerfXYPad.h"

using namespace iplug::igraphics;

namespace {

// Width cut from each end of the preset bar for its arrow targets: a bar from 0 to 200 leaves 30
// to 170 for the name.
constexpr float kPresetArrowWidth = 30.f;
constexpr char kIdPrefix[] = "tl-";
constexpr char kBackSurface[] = "back";
constexpr char kFlavorSurfacePrefix[] = "flavor-";

std::string LowerCase(std::string text) {
  // The cast to unsigned char keeps tolower defined for bytes above 127, which are negative where
  // char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string LitButtonsId(int tag, int param) {
  // Tested before the parameter, since the flip is bound to none and would otherwise get the empty
  // id.
  if (tag == kTagFlip) return "tl-flip";
  switch (param) {
    case fe::kSource:
      return "tl-source";
    case fe::kPing:
      return "tl-strike";
    case fe::kProcessing:
      return "tl-processing";
    case fe::kTwinDual:
    // Both dual parameters share this id, so it does not tell their two controls apart.
    case fe::kScreamDual:
      return "tl-dual";
    case fe::kTwinLink:
      return "tl-link";
    default:
      return "";
  }
}

// A single button is one target; a row is one target for the whole row under its title, then
// one per button over its slice. A button on no parameter (the flip) reads what it shows.
void AppendLitButtons(std::vector<VantrelQHUITarget>& targets, LitButtons& buttons, int param, const IRECT& r) {
  const std::vector<std::string>& labels = buttons.GetLabels();
  const std::string id = LitButtonsId(buttons.GetTag(), param);
  const double value = buttons.GetValue();
  const int n = static_cast<int>(labels.size());
  if (n == 1) {
    targets.push_back({param < 0 ? (value > 0.5 ? "front" : "back") : labels[0], id, param, &buttons, r});
    return;
  }
  targets.push_back({buttons.GetTitle(), id, param, &buttons, r});
  const float w = (r.R - r.L) / static_cast<float>(n);
  // Maps the value to a button index: with three buttons, 0.5 * 2 rounds to 1, the middle one.
  const long litIndex = std::lround(value * (n - 1));
  for (int i = 0; i < n; ++i) {
    const std::string text = param < 0 ? (i == litIndex ? "front" : "back") : labels[static_cast<size_t>(i)];
    // Slices have no id, as that belongs to the whole row. A row from 10 to 100 with three buttons
    // gives 10-40, 40-70 and 70-100.
    targets.push_back({text, "", param, &buttons, IRECT(r.L + i * w, r.T, r.L + (i + 1) * w, r.B)});
  }
}

// Changes the caller's count when it meets a LATCH chip, so call it once per chip and in control
// order. A label it does not know gives an empty id.
std::string ChipId(const PerfChip& chip, int& latchChipsMet) {
  const std::string label = chip.GetLabel();
  if (chip.GetTag() == kTagPerform) return "tl-perform";
  if (label == "COMPACT") return "tl-compact";
  if (label == "EXPAND") return "tl-expand";
  if (label == "SET") return "tl-set";
  // The layout attaches the XY pad's LATCH before the wah strip's.
  if (label == "LATCH") return latchChipsMet++ == 0 ? "tl-xy-latch" : "tl-wah-latch";
  return "";
}

void AppendTargetsOf(std::vector<VantrelQHUITarget>& targets, IControl* control, Vantrel* plug, int& latchChipsMet) {
  const int p = control->GetParamIdx();
  const IRECT r = control->GetTargetRECT();
  // The first matching cast wins, and a control of no listed type adds nothing.
  if (auto* knob = dynamic_cast<ModularKnob*>(control)) {
    targets.push_back({knob->LabelText(), control->GetTag() == kTagOutput ? "tl-output" : "", p, control, r});
  } else if (auto* buttons = dynamic_cast<LitButtons*>(control)) {
    AppendLitButtons(targets, *buttons, p, r);
  } else if (dynamic_cast<PersonalitySelector*>(control)) {
    targets.push_back(
        {vantrel_ui::kFlavorNames[static_cast<size_t>(vantrel_ui::ThemeFlavor(plug))], "tl-flavor", p, control, r});
  } else if (dynamic_cast<PresetBar*>(control)) {
    const IRECT b = control->GetRECT();
    targets.push_back({"", "tl-preset-prev", -1, control, IRECT(b.L, b.T, b.L + kPresetArrowWidth, b.B)});
    targets.push_back(
        {"", "tl-preset-name", -1, control, IRECT(b.L + kPresetArrowWidth, b.T, b.R - kPresetArrowWidth, b.B)});
    targets.push_back({"", "tl-preset-next", -1, control, IRECT(b.R - kPresetArrowWidth, b.T, b.R, b.B)});
  } else if (auto* chip = dynamic_cast<PerfChip*>(control)) {
    targets.push_back({chip->GetLabel(), ChipId(*chip, latchChipsMet), -1, control, r});
  } else if (dynamic_cast<PerfXYPad*>(control)) {
    targets.push_back({"XY SWEEP", "tl-xy", -1, control, r});
  } else if (dynamic_cast<PerfWahStrip*>(control)) {
    targets.push_back({"WAH", "tl-wah", -1, control, r});
  } else if (auto* hold = dynamic_cast<PerfHoldButton*>(control)) {
    // The id follows the label, so renaming the button also renames its target: a label "HOLD"
    // would give "tl-hold".
    targets.push_back({hold->GetLabel(), kIdPrefix + LowerCase(hold->GetLabel()), p, control, r});
  } else if (dynamic_cast<PerfStrikePad*>(control)) {
    targets.push_back({"STRIKE", "tl-strike-pad", p, control, r});
  } else if (dynamic_cast<IVSliderControl*>(control)) {
    targets.push_back({"TRIGGER SENSE", "tl-trigger-sense", p, control, r});
  }
}

std::string OpenBack(IGraphics& g, bool open) {
  IControl* flip = g.GetControlWithTag(kTagFlip);
  if (!flip) return "no flip switch";
  const bool shown = flip->GetValue() > 0.5;
  // A switch already in the wanted state is left alone, so opening the back twice runs its action
  // once and still succeeds.
  if (open != shown) {
    flip->SetValue(open ? 1.0 : 0.0);
    flip->SetDirty(true);  // runs the switch's action, exactly as a click would
  }
  return "";
}

std::string SelectFlavor(IGraphics& g, Vantrel* plug, const std::string& name, bool open) {
  // A flavor can be picked but not closed, so a close request stops here.
  if (!open) return "unsupported";
  const std::vector<std::string> vocabulary = VantrelQHUIVocabulary();
  int flavor = -1;
  // Entry 0 of the vocabulary is the back surface, so flavor i sits at i + 1. Adding another name
  // ahead of the flavors would shift each match.
  for (int i = 0; i < fe::kNumFlavors; ++i)
    if (vocabulary[static_cast<size_t>(i) + 1] == name) flavor = i;
  if (flavor < 0) return "unsupported";

  IControl* selector = nullptr;
  g.ForAllControlsFunc([&selector](IControl* control) {
    if (dynamic_cast<PersonalitySelector*>(control)) selector = control;
  });
  if (!selector) return "no flavor selector";
  // Refused before the gesture begins, so the host hears nothing of a failed request.
  if (selector->IsHidden()) return "the flavor selector is hidden";

  // One user gesture: a begin, the value (sent only when it differs), an end.
  plug->BeginInformHostOfParamChangeFromUI(fe::kFlavor);
  selector->SetValueFromUserInput(plug->GetParam(fe::kFlavor)->ToNormalized(flavor));
  plug->EndInformHostOfParamChangeFromUI(fe::kFlavor);
  return "";
}

}  // namespace

std::vector<VantrelQHUITarget> VantrelQHUITargets(IGraphics* g, Vantrel* plug) {
  std::vector<VantrelQHUITarget> targets;
  // Starts at zero for each walk; a count kept between calls would name the XY pad's chip as the
  // wah strip's.
  int latchChipsMet = 0;
  for (int i = 0; i < g->NControls(); ++i) AppendTargetsOf(targets, g->GetControl(i), plug, latchChipsMet);
  return targets;
}

std::vector<std::string> VantrelQHUIVocabulary() {
  std::vector<std::string> names{kBackSurface};
  // Keeps the order of kFlavorNames, because SelectFlavor turns a position in this list into a
  // parameter value.
  for (const char* flavor : vantrel_ui::kFlavorNames) names.push_back(kFlavorSurfacePrefix + LowerCase(flavor));
  return names;
}

std::string VantrelQHUISurface(IGraphics* g, Vantrel* plug, const std::string& name, bool open) {
  if (name == kBackSurface) return OpenBack(*g, open);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (name.rfind(kFlavorSurfacePrefix, 0) == 0) return SelectFlavor(*g, plug, name, open);
  return "unsupported";
}
