// Cost of a full editor frame in the headless UI layer: every control redrawn into the Cairo
// surface at the expanded editor's size, as the window view does when anything is dirty.
#include "platform/igraphics/cairo/CairoGraphics.h"
#include "platform/igraphics/controls/IKnobControlBase.h"
#include "platform/igraphics/controls/ITextControl.h"
#include "platform/igraphics/controls/IVSliderControl.h"

#include <benchmark/benchmark.h>

using namespace iplug::igraphics;

namespace {

class BenchDelegate : public IGEditorDelegate {
 public:
  // The knobs and the slider all bind to parameter 0, so it has to exist before any of them is
  // attached.
  BenchDelegate() : IGEditorDelegate(1) { GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.001); }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
};

class Panel : public IControl {
 public:
  explicit Panel(const IRECT& r) : IControl(r) {}
  void Draw(IGraphics& g) override {
    g.PathRect(mRECT);
    // The gradient runs straight down from y = 0 to the bottom edge, which fits a panel whose top
    // is at 0.
    g.PathFill(IPattern::CreateLinearGradient(0, 0, 0, mRECT.B,
                                              {{IColor(255, 220, 213, 192), 0.f}, {IColor(255, 190, 180, 160), 1.f}}));
    g.DrawFastDropShadow(mRECT.GetInset(40.f), mRECT, 5.f, 0.f, 10.f);
  }
};

// Arcs, a rotated pointer and two texts: about what a themed knob draws without its sprite.
class Knob : public IKnobControlBase {
 public:
  explicit Knob(const IRECT& r) : IKnobControlBase(r, 0) {}
  void Draw(IGraphics& g) override {
    // The centre sits 10 px above the middle to leave room for the text: in a 130 px cell it is 55
    // px down, so the disc ends at 85 and the first text row starts at 94.
    const float cx = mRECT.MW(), cy = mRECT.MH() - 10.f;
    g.DrawArc(COLOR_GRAY, cx, cy, 40.f, -135.f, 135.f, nullptr, 4.f);
    g.DrawArc(COLOR_BLACK, cx, cy, 40.f, -135.f, 20.f, nullptr, 4.f);
    g.FillCircle(IColor(255, 40, 35, 27), cx, cy, 30.f);
    // The pointer is drawn straight up around the origin, then moved and turned by the transform.
    // Its 20 degrees match the end of the black arc, and the restore keeps the texts below
    // upright.
    g.PathTransformSave();
    g.PathTransformTranslate(cx, cy);
    g.PathTransformRotate(20.f);
    g.DrawLine(COLOR_WHITE, 0, -8, 0, -26, nullptr, 3.f);
    g.PathTransformRestore();
    // The lowest 36 px hold two rows of 18: the name in the upper one, the value in the lower.
    g.DrawText(IText(14.f), "cutoff", mRECT.GetFromBottom(36.f).GetFromTop(18.f));
    g.DrawText(IText(13.f), "1200.00 Hz", mRECT.GetFromBottom(18.f));
  }
};

void BM_FullEditorFrame(benchmark::State& state) {
  BenchDelegate delegate;
  CairoGraphics g(delegate, 869, 652);
  g.LoadFont("Jost-Regular", "Jost-Regular.ttf");
  // The graphics object owns what is attached and draws it in that order, so the opaque panel has
  // to come first.
  g.AttachControl(new Panel(IRECT(0, 0, 869, 652)));
  // Six columns by four rows at a 140 px pitch: knob 23 is in column 5, row 3, and spans x 720 to
  // 850, y 480 to 610.
  for (int i = 0; i < 24; ++i)
    g.AttachControl(new Knob(
        IRECT(20.f + 140.f * (i % 6), 60.f + 140.f * (i / 6), 150.f + 140.f * (i % 6), 190.f + 140.f * (i / 6))));
  for (int i = 0; i < 8; ++i)
    g.AttachControl(new ITextControl(IRECT(20.f + 100.f * i, 20, 110.f + 100.f * i, 44), "FOLLOW", IText(16.f)));
  g.AttachControl(
      new IVSliderControl(IRECT(600, 600, 800, 650), 0, "TRIGGER SENSE", DEFAULT_STYLE, true, EDirection::Horizontal));
  for (auto _ : state) {
    g.Draw();
    benchmark::DoNotOptimize(CanvasOf(g).GetSurface());
  }
}
BENCHMARK(BM_FullEditorFrame)->Unit(benchmark::kMillisecond);

void BM_MeasureText(benchmark::State& state) {
  BenchDelegate delegate;
  CairoGraphics g(delegate, 100, 100);
  g.LoadFont("Jost-Regular", "Jost-Regular.ttf");
  const IText text(14.f);
  for (auto _ : state) {
    // Built anew on each pass so that bounds written by one measurement cannot feed the next.
    IRECT r(0, 0, 100, 20);
    benchmark::DoNotOptimize(g.MeasureText(text, "Stereo spread 100.0 %", r));
  }
}
BENCHMARK(BM_MeasureText);

}  // namespace
