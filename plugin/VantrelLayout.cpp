/*
 * Builds a card of working controls bound to the plug-in's parameters. The layout clears the old
 * controls, loads the fonts, attaches the backdrop first and then the heading, knobs and slider
 * over it. Positions follow from the width and height of the graphics at that moment, so a resize
 * needs a new layout. At the end the controls are set to the current parameter values.
 */
#include "plugin/VantrelLayout.h"

#include <algorithm>
#include <iterator>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/controls/ITextControl.h"
#include "platform/igraphics/controls/IVSliderControl.h"
#include "plugin/Vantrel.h"
#include "plugin/VantrelTestCard.h"

namespace {

using namespace iplug::igraphics;

// What a player reaches for first, left to right.
constexpr int kCardKnobs[] = {fe::kCutoff, fe::kPeak, fe::kType, fe::kDrive, fe::kMix};
// The gap between the window's edge and the card on the left, right and bottom; the heading is set
// in from it too.
constexpr float kMargin = 32.f;

// The names given here are the ones the IText styles use, so a font must be loaded under the same
// name before text in it is drawn.
void LoadCardFonts(IGraphics& g) {
  g.LoadFont("Jost-Regular", "Jost-Regular.ttf");
  g.LoadFont("Jost-Medium", "Jost-Medium.ttf");
  g.LoadFont("Rancho-Regular", "Rancho-Regular.ttf");
}

void AttachHeading(IGraphics& g) {
  g.AttachControl(new ITextControl(IRECT(kMargin + 8.f, 18.f, 520.f, 88.f), "Tawny Lark",
                                   IText(64.f, kCardInk, "Rancho-Regular", EAlign::Near)));
  g.AttachControl(new ITextControl(IRECT(kMargin + 10.f, 88.f, 520.f, 114.f), "Test card until the editor exists",
                                   IText(17.f, kCardInk.WithAlpha(190), "Jost-Regular", EAlign::Near)));
  // The choice field is placed from the right edge: in a window 869 wide it runs from 587 to 837.
  const float right = static_cast<float>(g.Width()) - kMargin;
  g.AttachControl(new CardChoiceField(IRECT(right - 250.f, 42.f, right, 92.f), fe::kFlavor));
}

void AttachCardControls(IGraphics& g, const IRECT& card) {
  // With a card from 136 to 620, the inset and the reduction put the top of the row at 180 and its
  // bottom at 380.
  const IRECT row = card.GetInset(24.f).GetReducedFromTop(20.f).GetFromTop(200.f);
  constexpr int kKnobCount = static_cast<int>(std::size(kCardKnobs));
  // The row is shared equally, so a knob added to kCardKnobs narrows the others. In the 869 wide
  // window the row is 757 wide and each slot 151.4, of which a knob takes at most 150.
  const float slot = row.W() / kKnobCount;
  for (int i = 0; i < kKnobCount; ++i) {
    const IRECT cell(row.L + slot * i, row.T, row.L + slot * (i + 1), row.B);
    g.AttachControl(new CardKnob(cell.GetCentredInside(std::min(cell.W(), 150.f), cell.H()), kCardKnobs[i]));
  }
  // Centred on the card and hung from the row's bottom edge, so it moves with the knobs.
  const IRECT output = IRECT(card.MW() - 170.f, row.B + 48.f, card.MW() + 170.f, row.B + 128.f);
  g.AttachControl(new IVSliderControl(output, fe::kOutput, "OUTPUT", CardStyle(), true, EDirection::Horizontal,
                                      4.0, 10.f, 3.f));
  g.AttachControl(new ITextControl(card.GetFromBottom(72.f),
                                   "Drag or scroll a knob, double-click it to type a value, click FLAVOR for "
                                   "the list of flavours",
                                   IText(15.f, kCardInk.WithAlpha(170), "Jost-Regular")));
}

}  // namespace

// Stand-in until the editor exists: the test card, bound to the real parameters. There are no
// pads, so there are none to release on close.
void MakeVantrelLayout(IGraphics* graphics, Vantrel* plug) {
  plug->mEditorCloseHook = nullptr;
  if (!graphics) return;
  IGraphics& g = *graphics;
  // Without this a second layout would stack new controls over the old ones.
  g.RemoveAllControls();
  LoadCardFonts(g);
  const float width = static_cast<float>(g.Width()), height = static_cast<float>(g.Height());
  const IRECT card(kMargin, 136.f, width - kMargin, height - kMargin);
  // Controls are drawn in the order they are attached, so the backdrop has to come before the rest
  // or it would cover them.
  g.AttachControl(new CardBackdrop(IRECT(0.f, 0.f, width, height), card));
  // IsTextEntryInProgress answers false without this control, so the edit keys depend on it.
  g.AttachTextEntryControl();
  AttachHeading(g);
  AttachCardControls(g, card);
  // A rebuild at idle gets no push from the plug-in, so the new controls start from its values.
  for (int i = 0; i < plug->NParams(); ++i) g.UpdateControlsFromDelegate(i, plug->GetParam(i)->GetNormalized());
}
