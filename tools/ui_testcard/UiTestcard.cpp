// Renders a test card of the UI layer without a window: the stock controls, a text sample in
// each committed font, a text entry in progress (left half) and an open pop-up menu with a
// submenu (right half). Usage: ui_testcard out.png
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IKnobControlBase.h"
#include "platform/igraphics/ITextControl.h"
#include "platform/igraphics/IVSliderControl.h"

#include <cairo.h>

#include <cstdio>
#include <memory>

using namespace iplug::igraphics;

namespace
{

constexpr int kWidth = 640;
constexpr int kHeight = 420;
constexpr IColor kPaper(255, 238, 230, 214);
constexpr IColor kInk(255, 46, 38, 30);
constexpr IColor kAmber(255, 232, 150, 40);

enum CardParam
{
  kCutoff,
  kSense,
  kFlavour,
  kNumCardParams
};

class CardDelegate : public IGEditorDelegate
{
public:
  CardDelegate() : IGEditorDelegate(kNumCardParams)
  {
    GetParam(kCutoff)->InitDouble("CUTOFF", 1200.0, 20.0, 20000.0, 0.01, "Hz", 0, "", iplug::IParam::ShapeExp());
    GetParam(kSense)->InitDouble("PING SENSE", 0.5, 0.0, 1.0, 0.001);
    GetParam(kFlavour)->InitEnum("FLAVOR", 2, {"CREAM", "ACID", "SAND", "SCREAM", "LIQUID"});
  }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int paramIdx, double value) override { GetParam(paramIdx)->SetNormalized(value); }
  void EndInformHostOfParamChangeFromUI(int) override {}
};

// The card's background: a paper gradient with a vignette and a shadowed inner card.
class Backdrop : public IControl
{
public:
  explicit Backdrop(const IRECT& r) : IControl(r) { SetIgnoreMouse(true); }
  void Draw(IGraphics& g) override
  {
    g.PathRect(mRECT);
    g.PathFill(IPattern::CreateLinearGradient(0, 0, 0, mRECT.B, {{kPaper, 0.f}, {IColor(255, 214, 200, 176), 1.f}}));
    g.PathRect(mRECT);
    g.PathFill(IPattern::CreateRadialGradient(mRECT.MW(), mRECT.MH(), 420.f,
                                              {{IColor(0, 0, 0, 0), 0.6f}, {IColor(40, 0, 0, 0), 1.f}}));
    const IRECT card(20, 150, 620, 400);
    g.DrawFastDropShadow(card, card.GetPadded(16.f), 4.f, 0.f, 10.f);
    g.FillRoundRect(IColor(255, 250, 246, 238), card, 8.f);
    g.DrawRoundRect(kInk.WithAlpha(90), card, 8.f, nullptr, 1.5f);
  }
};

// A plain vector knob: a track arc, the value arc and a pointer line.
class CardKnob : public IKnobControlBase
{
public:
  CardKnob(const IRECT& r, int paramIdx, const char* label) : IKnobControlBase(r, paramIdx), mLabel(label)
  {
    mHideCursorOnDrag = false;
    mText = IText(14.f, kInk, "Jost-Regular");
  }
  void Draw(IGraphics& g) override
  {
    const float cx = mRECT.MW(), cy = mRECT.T + 44.f, r = 30.f;
    const float angle = -135.f + 270.f * static_cast<float>(GetValue());
    g.DrawArc(kInk.WithAlpha(60), cx, cy, r, -135.f, 135.f, nullptr, 5.f);
    g.DrawArc(kAmber, cx, cy, r, -135.f, angle, nullptr, 5.f);
    g.FillCircle(kInk, cx, cy, 20.f);
    g.PathTransformSave();
    g.PathTransformTranslate(cx, cy);
    g.PathTransformRotate(angle);
    g.DrawLine(kPaper, 0.f, -4.f, 0.f, -18.f, nullptr, 3.f);
    g.PathTransformRestore();
    std::string value;
    if (const iplug::IParam* p = GetParam())
      p->GetDisplayWithLabel(value);
    g.DrawText(mText, mLabel, mRECT.GetFromBottom(36.f).GetFromTop(18.f));
    g.DrawText(mText.WithSize(12.f), value.c_str(), mRECT.GetFromBottom(18.f));
  }

private:
  const char* mLabel;
};

void BuildCard(IGraphics& g, CardDelegate& delegate)
{
  g.LoadFont("Jost-Regular", "Jost-Regular.ttf");
  g.LoadFont("Jost-Medium", "Jost-Medium.ttf");
  g.LoadFont("Rancho-Regular", "Rancho-Regular.ttf");
  g.AttachControl(new Backdrop(IRECT(0, 0, kWidth, kHeight)));
  g.AttachTextEntryControl();

  g.AttachControl(new ITextControl(IRECT(20, 8, 620, 60), "Tawny Lark test card",
                                   IText(44.f, kInk, "Rancho-Regular")));
  g.AttachControl(new ITextControl(IRECT(20, 62, 620, 92), "Jost Regular: cutoff 1200 Hz, drive \xE2\x88\x92" "3.5 dB, 0123456789",
                                   IText(20.f, kInk, "Jost-Regular", EAlign::Near)));
  g.AttachControl(new ITextControl(IRECT(20, 94, 620, 124), "Jost Medium: CONTROLS / OUTPUT  FOLLOW  WAVE  PLAY",
                                   IText(20.f, kInk, "Jost-Medium", EAlign::Near)));
  g.AttachControl(new ITextControl(IRECT(20, 122, 620, 148), "Rancho: a hand-lettered title face, and bad UTF-8 \xFF shows \xEF\xBF\xBD",
                                   IText(22.f, kInk, "Rancho-Regular", EAlign::Near)));

  g.AttachControl(new CardKnob(IRECT(40, 170, 140, 270), kCutoff, "cutoff"));
  IVStyle style = DEFAULT_STYLE.WithDrawShadows(false)
                    .WithColor(kFG, kPaper).WithColor(kPR, kInk).WithColor(kFR, kInk).WithColor(kX1, kAmber)
                    .WithLabelText(IText(14.f, kInk, "Jost-Regular"))
                    .WithValueText(IText(14.f, kInk, "Jost-Regular"));
  g.AttachControl(new IVSliderControl(IRECT(160, 180, 320, 240), kSense, "TRIGGER SENSE", style, true,
                                      EDirection::Horizontal, 4.0, 8.f, 2.f));
  auto* selector = new ITextControl(IRECT(440, 176, 580, 204), "FLAVOR: SAND",
                                    IText(16.f, kInk, "Jost-Medium"), IColor(255, 230, 222, 204));
  g.AttachControl(selector);
  g.AttachControl(new ITextControl(IRECT(40, 300, 300, 320), "Enter value (text entry in progress):",
                                   IText(14.f, kInk, "Jost-Regular", EAlign::Near)));

  for (int i = 0; i < kNumCardParams; ++i)
    g.UpdateControlsFromDelegate(i, delegate.GetParam(i)->GetNormalized());
}

// What the test card shows in each half: a text entry being edited, or the open menu.
void OpenTextEntry(IGraphics& g)
{
  IControl* knob = g.GetControl(5);
  g.CreateTextEntry(*knob, IText(16.f, kInk, "Jost-Regular"), IRECT(40, 326, 300, 352), "1200.00 Hz");
  g.OnKeyDown(0, 0, IKeyPress(kVK_END));
  g.OnKeyDown(0, 0, IKeyPress(kVK_LEFT, "", true));
  g.OnKeyDown(0, 0, IKeyPress(kVK_LEFT, "", true));
}

void OpenMenu(IGraphics& g, IPopupMenu& menu)
{
  menu.Clear();
  menu.AddItem("Flavours", -1, IPopupMenu::Item::kTitle);
  for (const char* name : {"CREAM", "ACID", "SAND", "SCREAM"})
    menu.AddItem(name, 0, std::string(name) == "SAND" ? IPopupMenu::Item::kChecked : 0);
  menu.AddItem("LIQUID (not here)", 0, IPopupMenu::Item::kDisabled);
  menu.AddSeparator();
  auto more = std::make_unique<IPopupMenu>();
  more->AddItem("Save preset...");
  more->AddItem("Load preset...");
  menu.AddSubmenu("Presets", std::move(more));
  menu.SetChosenItemIdx(3);
  IControl* selector = g.GetControl(7);
  g.CreatePopupMenu(*selector, menu, selector->GetRECT());
  const IRECT presets = g.GetPopupMenu().GetItemRect(0, 7);
  g.OnMouseOver(presets.MW(), presets.MH(), IMouseMod()); // opens the submenu
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: ui_testcard out.png\n");
    return 2;
  }
  CardDelegate delegate;
  IGraphics g(delegate, kWidth, kHeight);
  BuildCard(g, delegate);

  cairo_surface_t* card = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(card);
  const auto paintHalf = [&](double left, double right) {
    g.Draw();
    cairo_save(cr);
    cairo_rectangle(cr, left, 0, right - left, kHeight);
    cairo_clip(cr);
    cairo_set_source_surface(cr, g.GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  OpenTextEntry(g);
  paintHalf(0, 330);
  IPopupMenu menu;
  OpenMenu(g, menu);
  paintHalf(330, kWidth);
  cairo_destroy(cr);

  const bool written = cairo_surface_write_to_png(card, argv[1]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(card);
  if (!written)
  {
    std::fprintf(stderr, "ui_testcard: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
