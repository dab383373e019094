/*
 * Builds the whole editor from scratch for its current size. MakeVantrelLayout attaches the
 * background, then the controls of both panel sides, the performance surface, the view chips and
 * the preset bar, all in the coordinates of the 460 x 652 panel, and afterwards moves them into
 * place. Controls for different flavours and sides often share a rectangle; their group names let
 * RefreshVantrelTheme decide which are visible. The order matters, because the compact surface
 * reads the flip button's position and the two moving passes pick controls by their index.
 */
#include "plugin/editor/VantrelUI.h"

#include <algorithm>
#include <string>

#include "FilterEngine/Params.h"
#include "platform/igraphics/cairo/CairoGraphics.h"
#include "platform/igraphics/controls/ITextControl.h"
#include "platform/igraphics/controls/IVSliderControl.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorImages.h"
#include "plugin/editor/FlavorPanel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/LitButtons.h"
#include "plugin/editor/ModularKnob.h"
#include "plugin/editor/PersonalityIllustration.h"
#include "plugin/editor/PersonalitySelector.h"
#include "plugin/editor/PresetBar.h"
#include "plugin/perform/PerformUI.h"

using namespace iplug::igraphics;

// Half the spare width, rounded down, and never negative: a width of 600 gives 70, while 460 or
// less gives 0. A wide editor keeps the panel at the left edge, since the surface takes the room
// beside it.
float EditorGeometry::OffsetX() const {
  return IsWide() ? 0.f : static_cast<float>(std::max((width - kPanelWidth) / 2, 0));
}

float EditorGeometry::OffsetY() const { return static_cast<float>(std::max((height - kPanelHeight) / 2, 0)); }

namespace {

// The nine rectangles of the performance surface, in the order the layout hands them over.
struct SurfaceRects {
  IRECT latchChip, setChip, wahLatchChip, xyPad, wahStrip, kill, drop, dry, strikePad;
};

// Vertical shift of the panel's controls: the back panel and the bottom row move a little,
// the front panel's controls more, to make room for the preset bar and view chips above.
constexpr float kBackShift = 12.f;
constexpr float kSelectorShift = 32.f;
constexpr float kFrontShift = 42.f;
constexpr float kBottomRowTop = 560.f;

constexpr float kChipWidth = 84.f;
constexpr float kChipGap = 8.f;
constexpr float kStrikePadGapToFlip = 8.f;
constexpr float kFlipRowLowest = 626.f;

// The search for "Back" is case-sensitive and catches dualBack, twinBack, gateBack and chaosBack,
// so plain "back" needs its own test. A new back group whose name lacks "Back" must be added here,
// or its controls get the front shift.
bool InBackGroup(const std::string& group) {
  return group == "back" || group.find("Back") != std::string::npos || group == "keytrack" || group == "sense" ||
         group == "quality" || group == "chaosQuality";
}

// Reads the control's unshifted top, so it must be asked once, before the control is moved. A
// button at 565 counts as bottom row and moves by 12, the flavour selector goes from 76 to 108,
// and a front knob at 250 goes to 292.
float VerticalShiftOf(const IControl& control) {
  if (InBackGroup(control.GetGroup()) || control.GetRECT().T >= kBottomRowTop) return kBackShift;
  return dynamic_cast<const PersonalitySelector*>(&control) ? kSelectorShift : kFrontShift;
}

// Moves the target and drawing rectangles by the same amount, so any difference between them is
// kept.
void MoveControl(IControl& control, float dx, float dy) {
  control.SetTargetAndDrawRECTs(control.GetTargetRECT().GetTranslated(dx, dy), control.GetRECT().GetTranslated(dx, dy));
}

// The first argument is the name by which IText picks the font, so it must match the strings used
// by the controls here and in the preset bar.
void LoadFonts(IGraphics& g) {
  g.LoadFont("Jost-Regular", "Jost-Regular.ttf");
  g.LoadFont("Jost-Medium", "Jost-Medium.ttf");
  g.LoadFont("Rancho-Regular", "Rancho-Regular.ttf");
}

// Two columns and three rows, filled left to right for i from 0 to 5. For i = 3, column 1 and row
// 1 give l = 243 and t = 263, so the cell is 243..431 by 263..395.
IRECT TwinGridCell(int i) {
  const int column = i % 2, row = i / 2;
  const float l = 27.f + 216.f * column, t = 131.f + 132.f * row;
  return {l, t, l + 188.f, t + 132.f};
}

IVStyle SliderStyle() {
  const IText text(14.f, ink, "Jost-Regular");
  return DEFAULT_STYLE.WithLabelText(text).WithValueText(text);
}

// The same parameter may have several knobs: drive has one each in "simple", "scream" and
// "twinBack". The group decides which of them is on show.
void AttachKnob(IGraphics& g, Vantrel* plug, const IRECT& r, fe::PParam param, const char* label, const char* group,
                int tag = kNoTag) {
  g.AttachControl(new ModularKnob(plug, r, param, label, false), tag, group);
}

void AttachFrontPanel(IGraphics& g, Vantrel* plug) {
  g.AttachControl(new PersonalitySelector(plug, IRECT(294, 76, 426, 114)), kNoTag, "front");
  g.AttachControl(new ModularKnob(plug, IRECT(14, 45, 234, 260), fe::kCutoff, "cutoff", true), kNoTag, "simple");
  AttachKnob(g, plug, IRECT(18, 250, 150, 392), fe::kPeak, "peak", "simple");
  AttachKnob(g, plug, IRECT(160, 228, 292, 392), fe::kType, "Type", "simple");
  AttachKnob(g, plug, IRECT(302, 250, 434, 392), fe::kDrive, "drive", "simple");
  AttachKnob(g, plug, IRECT(18, 366, 150, 530), fe::kMove, "move", "simple");
  AttachKnob(g, plug, IRECT(160, 388, 292, 530), fe::kSpeed, "speed", "simple");
  AttachKnob(g, plug, IRECT(302, 388, 434, 530), fe::kMix, "mix", "simple");

  constexpr fe::PParam kTwinParams[] = {fe::kTwinCutoffA, fe::kTwinCutoffB, fe::kTwinResA,
                                        fe::kTwinResB,    fe::kTwinTypeA,   fe::kTwinTypeB};
  constexpr const char* kTwinLabels[] = {"cutoff A", "cutoff B", "res A", "res B", "type A", "type B"};
  // The twin and scream knobs use the same six cells. Both sets stay attached, and only the one
  // whose dual mode is on is shown.
  for (int i = 0; i < 6; ++i) AttachKnob(g, plug, TwinGridCell(i), kTwinParams[i], kTwinLabels[i], "twin");
  g.AttachControl(new LitButtons(plug, IRECT(26, 78, 130, 114), fe::kTwinLink, {"LINK"}), kNoTag, "twin");

  constexpr fe::PParam kScreamParams[] = {fe::kScreamLpCutoff, fe::kScreamHpCutoff, fe::kScreamLpRes,
                                          fe::kScreamHpRes,    fe::kDrive,          fe::kMix};
  constexpr const char* kScreamLabels[] = {"LP cutoff", "HP cutoff", "LP res", "HP res", "drive", "mix"};
  for (int i = 0; i < 6; ++i) AttachKnob(g, plug, TwinGridCell(i), kScreamParams[i], kScreamLabels[i], "scream");

  // Three buttons share this rectangle. Their groups each belong to a different flavour, so at
  // most one is visible.
  const IRECT modeRow(228, 565, 327, 616);
  g.AttachControl(new LitButtons(plug, modeRow, fe::kTwinDual, {"DUAL"}, "controls"), kNoTag, "twinMode");
  g.AttachControl(new LitButtons(plug, modeRow, fe::kScreamDual, {"DUAL"}, "controls"), kNoTag, "screamMode");
  g.AttachControl(new LitButtons(plug, modeRow, fe::kPing, {"STRIKE"}, "ping"), kNoTag, "gateFront");
  AttachKnob(g, plug, IRECT(302, 133, 424, 259), fe::kGateTail, "tail", "gateFront");
}

void AttachBackPanel(IGraphics& g, Vantrel* plug) {
  g.AttachControl(new ITextControl(IRECT(30, 80, 265, 116), "CONTROLS / OUTPUT", IText(16.f, ink, "Jost-Medium")),
                  kNoTag, "back");
  AttachKnob(g, plug, IRECT(18, 118, 150, 282), fe::kMove, "move", "dualBack");
  AttachKnob(g, plug, IRECT(160, 140, 292, 282), fe::kSpeed, "speed", "dualBack");
  AttachKnob(g, plug, IRECT(302, 140, 434, 282), fe::kDrive, "drive", "twinBack");
  AttachKnob(g, plug, IRECT(18, 282, 150, 424), fe::kMix, "mix", "twinBack");
  AttachKnob(g, plug, IRECT(160, 282, 292, 424), fe::kTwinBalance, "A / B", "twinBack");
  // Tagged because RefreshVantrelTheme moves this knob to a different cell depending on the
  // flavour and dual mode; the rectangle here is only its starting place.
  AttachKnob(g, plug, IRECT(302, 282, 434, 424), fe::kOutput, "output", "back", kTagOutput);
  AttachKnob(g, plug, IRECT(18, 140, 150, 282), fe::kGateShape, "shape", "gateBack");
  AttachKnob(g, plug, IRECT(160, 140, 292, 282), fe::kGateStrike, "strike", "gateBack");
  AttachKnob(g, plug, IRECT(18, 140, 150, 282), fe::kChaosBite, "bite", "chaosBack");
  AttachKnob(g, plug, IRECT(18, 420, 224, 557), fe::kStereoSpread, "Stereo spread", "twinBack");
  // Overlaps the TRIGGER SENSE slider below. Key track shows only when the source is PLAY and the
  // slider only when it is FOLLOW, so they never appear together.
  AttachKnob(g, plug, IRECT(244, 420, 432, 557), fe::kKeyTrack, "Key track", "keytrack");
  g.AttachControl(new IVSliderControl(IRECT(246, 435, 432, 488), fe::kPingSense, "TRIGGER SENSE", SliderStyle(), true,
                                      EDirection::Horizontal, 4.0, 8.f, 2.f, false),
                  kNoTag, "sense");
  g.AttachControl(new LitButtons(plug, IRECT(228, 565, 337, 616), fe::kProcessing, {"Med", "High"}, "Processing"),
                  kNoTag, "quality");
  g.AttachControl(new ITextControl(IRECT(228, 565, 337, 585), "Processing", IText(14.f, ink, "Jost-Regular")), kNoTag,
                  "chaosQuality");
  g.AttachControl(new ITextControl(IRECT(228, 586, 337, 616), "High (fixed)", IText(13.f, ink, "Jost-Regular")), kNoTag,
                  "chaosQuality");
}

void AttachSharedRow(IGraphics& g, Vantrel* plug) {
  // Has no group, so switching sides leaves it visible; it is found by its tag when perform mode
  // has to hide it.
  g.AttachControl(new LitButtons(plug, IRECT(24, 565, 211, 616), fe::kSource, {"FOLLOW", "WAVE", "PLAY"}, "source"),
                  kTagSource);
  // Stores the side in the plug-in so that a rebuilt layout can restore it. Pads are released only
  // where the PERFORM chip exists, that is in the compact editor, because there turning to the
  // back hides the surface; the wide editor keeps its surface in view.
  auto flip = [&g, plug](IControl* button) {
    plug->SetShowBack(button->GetValue() > 0.5);
    if (plug->ShowBack() && g.GetControlWithTag(kTagPerform)) ReleaseEngagedPads(&g);
    RefreshVantrelTheme(&g, plug);
  };
  g.AttachControl(new LitButtons(plug, IRECT(350, 586, 432, 616), kNoParameter, {"back"}, "", flip), kTagFlip);
}

SurfaceRects WideSurface(float width) {
  // c is the width of one of three equal buttons after the left edge 470, the right margin 10 and
  // two gaps of 7 are taken off. At a width of 800, r is 790 and c is 102, giving 470..572,
  // 579..681 and 688..790.
  const float r = width - 10.f, c = (width - 494.f) / 3.f;
  return {IRECT(470, 14, 540, 40),
          IRECT(548, 14, 604, 40),
          IRECT(r - 86.f, 14, r, 40),
          IRECT(470, 48, r - 94.f, 462),
          IRECT(r - 86.f, 48, r, 462),
          IRECT(470, 472, 470 + c, 546),
          IRECT(477 + c, 472, 477 + 2 * c, 546),
          IRECT(484 + 2 * c, 472, r, 546),
          IRECT(470, 554, r, 638)};
}

// The wide surface's rows mapped from 48..638 onto 92..626, to fit under the compact panel's
// top strip; the strike pad stops short of the flip button when they share a row.
float CompactY(float wideY) { return 92.f + (wideY - 48.f) * 534.f / 590.f; }

// Works in panel coordinates, since the centring offset is added later to the surface as well;
// that is why offX is subtracted here. At width 460, l = 16, r = 444 and c = 138. At 600, offX is
// 70 and the limits apply, giving l = 2 and r = 458.
SurfaceRects CompactSurface(const IGraphics& g, const EditorGeometry& geometry) {
  const float offX = geometry.OffsetX();
  const float l = std::max(16.f - offX, 2.f);
  const float r = std::min(static_cast<float>(geometry.width) - 16.f - offX, 458.f);
  const float c = (r - l - 14.f) / 3.f;
  float strikeRight = r;
  if (const IControl* flip = g.GetControlWithTag(kTagFlip)) {
    const IRECT& f = flip->GetRECT();
    // The flip button must already have its vertical shift: its top is then 598, above 626, so the
    // pad ends at 350 - 8 = 342. Without a flip button the pad runs to r.
    if (f.T < kFlipRowLowest && r > f.L) strikeRight = std::min(f.L - kStrikePadGapToFlip, r);
  }
  const float padBottom = CompactY(462), rowTop = CompactY(472), rowBottom = CompactY(546), strikeTop = CompactY(554);
  return {IRECT(l, 58, l + 70, 84),
          IRECT(l + 78, 58, l + 134, 84),
          IRECT(r - 86, 58, r, 84),
          IRECT(l, 92, r - 94, padBottom),
          IRECT(r - 86, 92, r, padBottom),
          IRECT(l, rowTop, l + c, rowBottom),
          IRECT(l + c + 7, rowTop, l + 2 * c + 7, rowBottom),
          IRECT(l + 2 * c + 14, rowTop, r, rowBottom),
          IRECT(l, strikeTop, strikeRight, 626)};
}

// The chips' callbacks hold plain pointers to the pad and strip, and the change callbacks point
// back at the chips. They rely on all these controls living and being removed together.
void AttachSurface(IGraphics& g, Vantrel* plug, const SurfaceRects& rects) {
  auto* pad = new PerfXYPad(plug, rects.xyPad);
  auto* strip = new PerfWahStrip(plug, rects.wahStrip);
  auto* latch = new PerfChip(rects.latchChip, "LATCH", [pad](PerfChip&) { pad->SetLatched(!pad->IsLatched()); });
  auto* set = new PerfChip(rects.setChip, "SET", [pad](PerfChip&) { pad->Commit(); });
  auto* wahLatch =
      new PerfChip(rects.wahLatchChip, "LATCH", [strip](PerfChip&) { strip->SetLatched(!strip->IsLatched()); });

  auto copyPadState = [pad, latch, set] {
    latch->SetLit(pad->IsLatched());
    set->SetEnabled(pad->IsEngaged());
  };
  auto copyStripState = [strip, wahLatch] { wahLatch->SetLit(strip->IsLatched()); };
  pad->SetOnChange(copyPadState);
  strip->SetOnChange(copyStripState);
  // Run once by hand so that the new chips start with the state of their pad and strip instead of
  // waiting for a first change.
  copyPadState();
  copyStripState();

  for (IControl* control : std::initializer_list<IControl*>{
           pad, strip, latch, set, wahLatch, new PerfHoldButton(plug, rects.kill, fe::kPerfKill, "KILL"),
           new PerfHoldButton(plug, rects.drop, fe::kPerfRise, "DROP"),
           new PerfHoldButton(plug, rects.dry, fe::kPerfDry, "DRY"), new PerfStrikePad(plug, rects.strikePad)})
    g.AttachControl(control, kNoTag, "perform");
}

IRECT ChipBesideSet(const SurfaceRects& rects) {
  const IRECT& set = rects.setChip;
  return {set.R + kChipGap, set.T, set.R + kChipGap + kChipWidth, set.B};
}

void AttachViewChips(IGraphics& g, Vantrel* plug, const SurfaceRects& rects, bool wide) {
  if (wide) {
    g.AttachControl(new PerfChip(ChipBesideSet(rects), "COMPACT",
                                 [&g, plug](PerfChip&) {
                                   // Held pads are released while their controls still exist, and
                                   // both flags are set before the relayout is requested, so the
                                   // new layout finds them settled.
                                   ReleaseEngagedPads(&g);
                                   plug->SetPerformMode(false);
                                   plug->SetExpanded(false);
                                   plug->RequestRelayout();
                                 }),
                    kNoTag, "perform");
    return;
  }
  g.AttachControl(new PerfChip(ChipBesideSet(rects), "EXPAND",
                               [&g, plug](PerfChip&) {
                                 ReleaseEngagedPads(&g);
                                 plug->SetPerformMode(false);
                                 plug->SetExpanded(true);
                                 plug->RequestRelayout();
                               }),
                  kNoTag, "perform");
  // Sits just right of the preset bar, which ends at 370. It has no "perform" group, since it must
  // stay visible while the surface is hidden in order to open it. Its tag also tells other code
  // that the editor is compact.
  g.AttachControl(new PerfChip(IRECT(374, 5, 458, 31), "PERFORM",
                               [&g, plug](PerfChip&) {
                                 if (plug->PerformMode()) {
                                   ReleaseEngagedPads(&g);
                                   plug->SetPerformMode(false);
                                 } else {
                                   plug->SetPerformMode(true);
                                 }
                                 RefreshVantrelTheme(&g, plug);
                               }),
                  kTagPerform);
}

}  // namespace

void MakeVantrelLayout(IGraphics* graphics, Vantrel* plug) {
  plug->SetEditorCloseHook(nullptr);  // destroyed unrun: this layout installs its own
  if (!graphics) return;
  IGraphics& g = *graphics;
  const EditorGeometry geometry{g.Width(), g.Height()};
  const float width = static_cast<float>(geometry.width), height = static_cast<float>(geometry.height);

  // Must come before the controls are removed, while the performance controls that may hold
  // touches are still there.
  CancelPerformTouches(&g);
  g.RemoveAllControls();
  // Attached first so that it lies beneath everything else. It and the illustration already span
  // the window, so they come before firstPanelControl and are left out of both moving passes.
  g.AttachControl(new FlavorPanel(plug, IRECT(0, 0, width, height)));
  LoadFonts(g);
  g.AttachTextEntryControl();
  g.AttachControl(new PersonalityIllustration(plug, IRECT(0, 0, width, height)), kNoTag, "front");
  const int firstPanelControl = g.NControls();

  AttachFrontPanel(g, plug);
  AttachBackPanel(g, plug);
  AttachSharedRow(g, plug);
  // Relies on AttachSharedRow having attached the button. It has no parameter, so the value loop
  // at the end cannot set it, and the theme refresh reads the side from its value.
  g.GetControlWithTag(kTagFlip)->SetValue(plug->ShowBack() ? 1.0 : 0.0);
  // Runs before the surface, chips and preset bar are attached, because their rectangles are
  // already final within the panel.
  for (int i = firstPanelControl; i < g.NControls(); ++i)
    MoveControl(*g.GetControl(i), 0.f, VerticalShiftOf(*g.GetControl(i)));

  const bool wide = geometry.IsWide();
  const SurfaceRects surface = wide ? WideSurface(width) : CompactSurface(g, geometry);
  AttachSurface(g, plug, surface);
  AttachViewChips(g, plug, surface, wide);
  // Looks the UI up when the hook runs instead of holding on to this graphics object.
  plug->SetEditorCloseHook([plug] { ReleaseEngagedPads(plug->GetUI()); });
  g.AttachControl(new PresetBar(plug));

  const float offX = geometry.OffsetX(), offY = geometry.OffsetY();
  if (offX > 0.f || offY > 0.f)
    for (int i = firstPanelControl; i < g.NControls(); ++i) MoveControl(*g.GetControl(i), offX, offY);

  // A rebuild at idle gets no push from the plug-in, so the new controls start from its values.
  for (int i = 0; i < plug->NParams(); ++i) g.UpdateControlsFromDelegate(i, plug->GetParam(i)->GetNormalized());
  RefreshVantrelTheme(&g, plug);
}
