/*
 * Turns pointer, wheel, touch, menu and typed input into changes of one parameter, and draws it as
 * a label, a sprite dial, hints and a timed readout. Input that can move a cutoff notes the old
 * value, applies the change, then calls LinkCutoff and ShowReadout. That order matters because
 * LinkCutoff reads the new value from the plugin. Drawing looks up the current flavour and uses
 * the bitmaps LoadFlavor has put in its slot.
 */
#include "plugin/editor/ModularKnob.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <type_traits>

#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorImages.h"

using namespace iplug::igraphics;

namespace {

constexpr double kSweepPoints = 600.0;  // vertical travel of a full sweep at draw scale 1
constexpr double kSweepDegrees = 270.0;
constexpr int kLastFrame = 128;
constexpr int kSheetColumns = 12;
constexpr float kDialOfCell = 0.86f;  // the dial spans this share of a cell
constexpr double kLinkOn = 0.5;
constexpr double kLowestLinkedHz = 20.0, kHighestLinkedHz = 20000.0;
constexpr size_t kMaxReadoutChars = 64;
constexpr const char* kMinusSign = "\xE2\x88\x92";  // U+2212
// The hint words at the dial's two ends: the box each is centred in, and half the width of the
// widest word ("LP", "HP") that clears the end tick from the centre.
constexpr float kEndHintHalfWidth = 17.f;
constexpr float kEndHintClearHalfWidth = 9.f;

fe::PDisplay DisplayOf(int p) { return fe::kPSpecs[p].display; }
bool IsTypeKnob(int p) { return DisplayOf(p) == fe::PDisplay::kTypeWords; }

// The arguments must match the format. Text beyond 64 characters is cut, since vsnprintf stops at
// the buffer size.
std::string Format(const char* format, ...) {
  char text[kMaxReadoutChars + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A stepped value rounded to its steps, then clamped to the parameter's range.
double Constrain(const iplug::IParam& param, double plain) { return param.Constrain(plain); }

// Text drawn four times around its place in the halo colour, then once in the ink.
void DrawWithHalo(IGraphics& g, const IText& text, const char* str, const IRECT& r, const IColor& halo, float spread) {
  const IText haloText = text.WithFGColor(halo);
  g.DrawText(haloText, str, r.GetTranslated(-spread, 0));
  g.DrawText(haloText, str, r.GetTranslated(spread, 0));
  g.DrawText(haloText, str, r.GetTranslated(0, -spread));
  g.DrawText(haloText, str, r.GetTranslated(0, spread));
  g.DrawText(text, str, r);
}

IColor LabelHalo(int f) {
  switch (f) {
    case fe::kFlavorCream:
      return {255, 239, 227, 204};
    case fe::kFlavorTwin:
      return {255, 216, 220, 222};
    case fe::kFlavorAcid:
      return {255, 239, 240, 234};
    default:
      return vantrel_ui::themes[static_cast<size_t>(f)].paper;
  }
}

}  // namespace

// Rows are looked up by flavour index, so they must keep the order of the flavour constants. A
// null middle makes DrawHints leave out the top word and ReadoutText run a single percentage from
// low to high.
const std::array<ModularKnob::TypeHints, fe::kNumFlavors> ModularKnob::typeHints{{
    {"LP", "BP", "HP"},
    {"LP", nullptr, "BP"},
    {"LP", "NOTCH", "HP"},
    {"LP", "BP", "HP"},
    {"LP", "BP", "HP"},
    {"LP", "BLEND", "BP"},
    {"LP", "BOTH", "VCA"},
    {"LP", "NOTCH", "HP"},
    {"POS", "NEG", "PHASE"},
    {"PEDAL", "BAND", "HIGH"},
    {"LP", nullptr, "NOTCH"},
}};

ModularKnob::ModularKnob(Vantrel* plug, const IRECT& bounds, fe::PParam param, const char* label, bool big)
    : IKnobControlBase(bounds, param, EDirection::Vertical, 4.0), mLabel(label), mBig(big), mPlug(plug) {
  // The drawing rectangle grows upward by 26 points so that the readout falls inside the repainted
  // area; GivenBounds takes the strip off again.
  mRECT = IRECT(bounds.L, bounds.T - kReadoutSpace, bounds.R, bounds.B);
  mText = IText(14.f, ink, "Jost-Regular");
  SetTooltip(label);
  SetDisablePrompt(false);
}

// --- input ---------------------------------------------------------------------------------

void ModularKnob::OnMouseDown(float x, float y, const IMouseMod& mod) {
  // The UI-script driver's drags must see their pointer where they moved it.
  if (mPlug && mPlug->DriverActive()) mHideCursorOnDrag = false;
  // The base handler acts on the cursor flag, so the flag has to be settled before this call.
  IKnobControlBase::OnMouseDown(x, y, mod);
  ShowReadout();
}

// The gearing is worked out on every drag because the draw scale can change: a target 150 points
// high at scale 2 gives 600 / (150 * 2) = 2. A zero height or scale would divide by zero, so the
// former gearing is kept then.
void ModularKnob::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  const float scale = GetUI() ? GetUI()->GetDrawScale() : 1.f;
  if (mTargetRECT.H() > 0.f && scale > 0.f) SetGearing(kSweepPoints / (mTargetRECT.H() * scale));
  const double oldPlain = mPlug ? mPlug->GetParam(Param())->Value() : 0.0;
  IKnobControlBase::OnMouseDrag(x, y, dX, dY, mod);
  LinkCutoff(oldPlain);
  ShowReadout();
}

void ModularKnob::OnMouseUp(float x, float y, const IMouseMod& mod) {
  IKnobControlBase::OnMouseUp(x, y, mod);
  ShowReadout();
}

void ModularKnob::OnTouchCancelled(float x, float y, const IMouseMod& mod) {
  IKnobControlBase::OnMouseUp(x, y, mod);
  ShowReadout();
}

void ModularKnob::OnMouseDblClick(float, float, const IMouseMod&) { ResetToDefault(); }

// SetDirty(true) passes the new value on, so it belongs between the calls that frame the host's
// gesture. LinkCutoff follows the end call because it opens a gesture of its own on the other
// cutoff.
void ModularKnob::ResetToDefault() {
  const iplug::IParam* param = GetParam();
  IGEditorDelegate* delegate = GetDelegate();
  if (!param || !delegate) return;
  const double oldPlain = param->Value();
  delegate->BeginInformHostOfParamChangeFromUI(Param());
  SetValue(param->GetDefault(true));
  SetDirty(true);
  delegate->EndInformHostOfParamChangeFromUI(Param());
  LinkCutoff(oldPlain);
  ShowReadout();
}

void ModularKnob::OnMouseWheel(float x, float y, const IMouseMod& mod, float lines) {
  const double before = GetValue();
  IKnobControlBase::OnMouseWheel(x, y, mod, lines);
  const iplug::IParam* param = GetParam();
  if (GetValue() == before || !param) return;
  // The parameter has already moved, so the old plain value is rebuilt from the saved normalized
  // one and rounded to the same steps.
  LinkCutoff(Constrain(*param, param->FromNormalized(before)));
  ShowReadout();
}

void ModularKnob::CreateContextMenu(IPopupMenu& menu) {
  menu.AddItem("Enter value...");
  menu.AddItem("Reset to default");
}

// The indexes follow the order in which CreateContextMenu adds its items; a different index is
// ignored.
void ModularKnob::OnContextSelection(int itemSelected) {
  constexpr int kEnterValue = 0, kReset = 1;
  if (itemSelected == kReset) {
    ResetToDefault();
  } else if (itemSelected == kEnterValue) {
    ShowReadout();
    // The entry is drawn on the theme's paper in its ink, like the rest of the panel.
    const vantrel_ui::FlavorTheme& theme = vantrel_ui::ThemeOf(mPlug);
    IText entry = GetText();
    entry.mTextEntryBGColor = theme.paper;
    entry.mTextEntryFGColor = theme.ink;
    SetText(entry);
    PromptUserInput(ReadoutBox(GivenBounds()), 0);
  }
}

// The old value is read before the base class stores the typed one; read afterwards, the ratio in
// LinkCutoff would be 1 and the other cutoff would stay put.
void ModularKnob::SetValueFromUserInput(double value, int valIdx) {
  const double oldPlain = mPlug ? mPlug->GetParam(Param())->Value() : 0.0;
  IKnobControlBase::SetValueFromUserInput(value, valIdx);
  LinkCutoff(oldPlain);
  ShowReadout();
}

// Values from the delegate do not call LinkCutoff, so a linked change cannot bounce between the
// two cutoffs. mPrimed is set after the test, which keeps the first push silent even when it
// changes the value.
void ModularKnob::SetValueFromDelegate(double value, int valIdx) {
  const double before = GetValue(valIdx);
  IKnobControlBase::SetValueFromDelegate(value, valIdx);
  // The first push (the editor opening) and a state restore's pushes are no news to the player.
  if (mPrimed && GetValue(valIdx) != before && !(mPlug && mPlug->Restoring())) ShowReadout();
  mPrimed = true;
}

// Polled for redraws, so it doubles as the readout's timer. The deadline is ignored while the knob
// is held; once it takes effect, mDirty forces one more drawing that removes the box.
bool ModularKnob::IsDirty() {
  if (mShowReadout && !mMouseDown && Now() >= mReadoutUntil) {
    mShowReadout = false;
    mDirty = true;
  }
  return IKnobControlBase::IsDirty();
}

static_assert(std::is_same_v<ModularKnob::Clock, IGraphics::Clock>, "the readout runs on the editor clock");

ModularKnob::Clock::time_point ModularKnob::Now() const { return GetUI() ? GetUI()->Now() : Clock::now(); }

// Another call moves the deadline to 1.2 seconds from now. SetDirty(false) asks for a redraw
// without sending the value to the host again.
void ModularKnob::ShowReadout() {
  mShowReadout = true;
  mReadoutUntil = Now() + kReadoutTime;
  SetDirty(false);
}

// Moving one cutoff from 1000 to 1500 gives a ratio of 1.5, which takes the other from 400 to 600.
// The original ratio is not remembered: from 15000 the other stops at 20000, and moving back to
// 1000 then brings it to about 13333.
void ModularKnob::LinkCutoff(double oldPlain) {
  const int p = Param();
  if ((p != fe::kTwinCutoffA && p != fe::kTwinCutoffB) || !mPlug) return;
  if (mPlug->GetParam(fe::kTwinLink)->Value() < kLinkOn) return;
  const int other = p == fe::kTwinCutoffA ? fe::kTwinCutoffB : fe::kTwinCutoffA;
  const iplug::IParam& otherParam = *mPlug->GetParam(other);
  const double ratio = mPlug->GetParam(p)->Value() / std::max(oldPlain, kLowestLinkedHz);
  const double target = std::clamp(otherParam.Value() * ratio, kLowestLinkedHz, kHighestLinkedHz);
  mPlug->BeginInformHostOfParamChangeFromUI(other);
  // The host gets a normalized value rounded to the parameter's steps; the next call moves the
  // control on screen, where false marks target as a plain value.
  mPlug->SendParameterValueFromUI(other, std::clamp(otherParam.ToNormalized(Constrain(otherParam, target)), 0.0, 1.0));
  mPlug->SendParameterValueFromDelegate(other, target, false);
  mPlug->EndInformHostOfParamChangeFromUI(other);
}

// --- images ----------------------------------------------------------------------------------

void ModularKnob::OnInit() { LoadFlavor(vantrel_ui::ThemeFlavor(mPlug)); }

// Returns early once the slot is filled, so repeated calls do not reload the art. The base's name
// is derived from the chosen sheet, which keeps the pair together.
void ModularKnob::LoadFlavor(int f) {
  IBitmap& art = mArt[static_cast<size_t>(f)];
  if (art.W() > 0 || !GetUI()) return;
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::themes[static_cast<size_t>(f)];
  const std::string name = mBig || !theme.small ? theme.art : theme.small;
  art = GetUI()->LoadBitmap(name, 1, false, 1.f);
  mBase[static_cast<size_t>(f)] = GetUI()->LoadBitmap(vantrel_ui::KnobBaseFile(name), 1, false, 1.f);
}

// --- geometry and texts ------------------------------------------------------------------------

IRECT ModularKnob::GivenBounds() const { return IRECT(mRECT.L, mRECT.T + kReadoutSpace, mRECT.R, mRECT.B); }

double ModularKnob::PlainValue() const {
  const iplug::IParam* param = GetParam();
  return param ? param->FromNormalized(GetValue()) : GetValue();
}

// For a small plain knob 120 wide and 160 high, the centre is 60 across and 65 down, and the
// radius is the least of 40.8, 55.2 and 46, so 40.8. mBig is tested first and overrides the
// special cases by parameter.
void ModularKnob::KnobGeometry(const IRECT& r, float& cx, float& cy, float& radius) const {
  const int p = Param();
  cx = (r.L + r.R) / 2.f;
  if (mBig)
    cy = r.T + 97.f;
  else if (p == fe::kType)
    cy = r.T + 78.f;
  else
    cy = (r.T + r.B) / 2.f - 15.f + (p == fe::kMove ? 11.f : 0.f);
  if (mBig)
    radius = 77.f;
  else if (p == fe::kTwinTypeA || p == fe::kTwinTypeB)
    radius = 32.f;
  else {
    const float moveSpace = p == fe::kMove ? 22.f : 0.f;
    radius = std::min({0.34f * (r.R - r.L), 0.48f * (r.B - r.T - moveSpace - 45.f), 46.f});
  }
}

// The gap of 22 clears the 18-point middle hint that DrawHints puts above the dial. On a big knob
// with hints the box runs from 22 to 2 points above the given bounds, inside the 26 reserved.
IRECT ModularKnob::ReadoutBox(const IRECT& r) const {
  float cx, cy, radius;
  KnobGeometry(r, cx, cy, radius);
  const bool hinted = IsTypeKnob(Param()) || Param() == fe::kMove;
  const float gap = hinted ? 22.f : (mBig ? 3.f : 5.f);
  const float halfWidth = mBig ? 66.f : 49.f;
  return IRECT(cx - halfWidth, cy - radius - gap - 20.f, cx + halfWidth, cy - radius - gap);
}

std::string ModularKnob::ReadoutText() const {
  const iplug::IParam* param = GetParam();
  if (!param) return {};
  const int p = Param(), f = vantrel_ui::ThemeFlavor(mPlug);
  const double v = GetValue();
  const fe::PDisplay shows = DisplayOf(p);
  if (shows == fe::PDisplay::kSpeed) {
    const int source = mPlug ? static_cast<int>(mPlug->GetParam(fe::kSource)->Value()) : 0;
    // The scales are exponential, so equal turns multiply the value equally: the rate runs from
    // 0.05 to 2000 Hz with 10 Hz at the middle, and source 0 runs from 20 to 2000 ms with 200 ms
    // there.
    if (source == 1) return Format("%.2f Hz", 0.05 * std::pow(40000.0, v));
    if (source == 0) return Format("%.0f ms", 20.0 * std::pow(100.0, v));
    return Format("%.0f ms", 20.0 * std::pow(200.0, v));
  }
  if (shows == fe::PDisplay::kHz) return Format("%.0f Hz", PlainValue());
  if (shows == fe::PDisplay::kPercent) return Format("%.0f%%", 100.0 * PlainValue());
  if (shows == fe::PDisplay::kTypeWords) {
    if (f == fe::kFlavorChaos) {
      if (v <= 0.4) return "LP";
      if (v >= 0.6) return "BP";
      // The blend covers the middle fifth of the turn, so 0.45 reads 25%.
      return Format("LP > BP %.0f%%", (v - 0.4) * 500.0);
    }
    const TypeHints& hints = typeHints[static_cast<size_t>(f)];
    if (v < 0.005) return hints.low;
    if (v > 0.995) return hints.high;
    if (!hints.middle) return Format("%s > %s %.0f%%", hints.low, hints.high, 100.0 * v);
    if (std::abs(v - 0.5) < 0.005) return hints.middle;
    // The halves of the turn count 0 to 100 separately: 0.75 reads 50% from middle to high, and
    // 0.25 reads 50% from low to middle.
    if (v > 0.5) return Format("%s > %s %.0f%%", hints.middle, hints.high, (v - 0.5) * 200.0);
    return Format("%s > %s %.0f%%", hints.low, hints.middle, 200.0 * v);
  }
  std::string display;
  param->GetDisplayWithLabel(display);
  return display;
}

const char* ModularKnob::LabelText() const {
  const int p = Param(), f = vantrel_ui::ThemeFlavor(mPlug);
  if (p == fe::kSpeed) {
    const int source = mPlug ? static_cast<int>(mPlug->GetParam(fe::kSource)->Value()) : 0;
    return source == 0 ? "release" : source == 1 ? "rate" : "decay";
  }
  if (p == fe::kType && f == fe::kFlavorAcid) return "narrow";
  if (p == fe::kCutoff && f == fe::kFlavorGate) return "brightness";
  return mLabel;
}

// --- drawing -----------------------------------------------------------------------------------

void ModularKnob::Draw(IGraphics& g) {
  const int f = vantrel_ui::ThemeFlavor(mPlug);
  const IRECT bounds = GivenBounds();
  float cx, cy, radius;
  KnobGeometry(bounds, cx, cy, radius);
  DrawLabel(g, f, cx, cy, radius);
  DrawDial(g, f, cx, cy, radius);
  DrawHints(g, f, cx, cy, radius);
  if (mShowReadout) DrawReadout(g, f, bounds);
}

void ModularKnob::DrawLabel(IGraphics& g, int f, float, float cy, float radius) {
  const IRECT bounds = GivenBounds();
  const IText text(mBig ? 27.f : 24.f, vantrel_ui::themes[static_cast<size_t>(f)].ink, "Jost-Medium");
  DrawWithHalo(g, text, LabelText(), IRECT(bounds.L, cy + radius + 5.f, bounds.R, cy + radius + 34.f), LabelHalo(f),
               0.65f);
}

void ModularKnob::DrawDial(IGraphics& g, int f, float cx, float cy, float radius) {
  const IBitmap& art = mArt[static_cast<size_t>(f)];
  const IBitmap& base = mBase[static_cast<size_t>(f)];
  if (art.W() <= 0 || base.W() <= 0) return;
  const int cell = art.W() / kSheetColumns;
  if (cell <= 0) return;  // narrower than one pixel per column: nothing to show
  // The value in frames: 0.3 gives 38.4, so frame 38 is taken from column 2 of row 3, counting
  // from 0, and the remaining 0.4 becomes a turn of about 0.84 degrees.
  const double v = std::clamp(GetValue(), 0.0, 1.0) * kLastFrame;
  const int frame = static_cast<int>(std::lround(v));
  // Sizes the cell so that the dial inside it gets the radius: a radius of 43 gives a cell 100
  // wide.
  const float size = 2.f * radius / kDialOfCell, c = static_cast<float>(cell);
  g.PathTransformSave();
  g.PathTransformTranslate(cx - size / 2.f, cy - size / 2.f);
  g.PathTransformScale(size / c);
  // Drawn before the rotation is set, so the base stays still while the cap turns. The scale above
  // makes the units here the sheet's own pixels.
  g.DrawBitmap(base, IRECT(0, 0, c, c), 0, 0);
  // Between two frames the nearest one turns by the rest, so the dial moves smoothly.
  g.PathTransformTranslate(c / 2.f, c / 2.f);
  g.PathTransformRotate(static_cast<float>((v - frame) * kSweepDegrees / kLastFrame));
  // The shifts before and after the rotation put its pivot at the cell's centre; without them the
  // cap would swing about the cell's corner.
  g.PathTransformTranslate(-c / 2.f, -c / 2.f);
  g.DrawBitmap(art, IRECT(0, 0, c, c), (frame % kSheetColumns) * cell, (frame / kSheetColumns) * cell);
  g.PathTransformRestore();
}

void ModularKnob::DrawHints(IGraphics& g, int f, float cx, float cy, float radius) {
  const int p = Param();
  if (!IsTypeKnob(p) && p != fe::kMove) return;
  const TypeHints hints = p == fe::kMove ? TypeHints{kMinusSign, "0", "+"} : typeHints[static_cast<size_t>(f)];
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::themes[static_cast<size_t>(f)];
  const IText text(13.f, theme.ink, "Jost-Medium");
  const float dx = 0.78f * radius + 10.f, dy = 0.72f * radius + 6.f;
  const auto hint = [&](const char* str, const IRECT& r) {
    if (str) DrawWithHalo(g, text, str, r, theme.paper, 0.7f);
  };
  // A word wider than the short ones grows away from the dial, so its inner edge never reaches
  // the end tick.
  const auto outward = [&](const char* str) {
    if (!str) return 0.f;
    IRECT bounds;
    // A word 40 wide is shifted by 40 / 2 - 9 = 11, which leaves its inner edge 9 from the
    // unshifted centre; a word up to 18 wide is not moved.
    return std::max(0.f, 0.5f * g.MeasureText(text, str, bounds) - kEndHintClearHalfWidth);
  };
  const float lowX = cx - dx - outward(hints.low), highX = cx + dx + outward(hints.high);
  hint(hints.low, IRECT(lowX - kEndHintHalfWidth, cy + dy - 9.f, lowX + kEndHintHalfWidth, cy + dy + 9.f));
  hint(hints.high, IRECT(highX - kEndHintHalfWidth, cy + dy - 9.f, highX + kEndHintHalfWidth, cy + dy + 9.f));
  hint(hints.middle, IRECT(cx - 32.f, cy - radius - 18.f, cx + 32.f, cy - radius));
}

void ModularKnob::DrawReadout(IGraphics& g, int f, const IRECT& bounds) {
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::themes[static_cast<size_t>(f)];
  const IRECT box = ReadoutBox(bounds);
  g.FillRoundRect(theme.ink, box, 6.f);
  g.DrawText(IText(mBig ? 13.f : 12.f, theme.paper, "Jost-Regular"), ReadoutText().c_str(), box);
}
