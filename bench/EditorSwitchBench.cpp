// Each kind of editor switch: the switch itself and the whole frame drawn after it, as the window
// draws it; the time is their mean and "worst_ms" the longest of them. A flavour's first visit is
// timed in a fresh editor right after its first frame, with nothing of that flavour loaded, as a
// player meets it who switches the moment the window shows; a later visit comes back to a flavour
// shown before. Manual time: only that frame counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "FilterEngine/Params.h"
#include "platform/igraphics/cairo/CairoGraphics.h"
#include "platform/igraphics/cairo/ResourcePaths.h"
#include "platform/igraphics/core/PlatformView.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/uiscript/VantrelUITargets.h"

using namespace iplug::igraphics;

namespace {

using Clock = std::chrono::steady_clock;

// A window that is always shown, as in the app.
class ShownView : public PlatformView {
 public:
  bool Shown() const override { return true; }
  bool Minimized() const override { return false; }
  bool HasFocus() const override { return true; }
  bool RenderNow() override { return false; }
};

std::string FlavorSurface(int f) {
  std::string name = vantrel_ui::kFlavorNames[static_cast<size_t>(f)];
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "flavor-" + name;
}

// Hands each timed frame to the benchmark and keeps the longest.
class FrameTimes {
 public:
  explicit FrameTimes(benchmark::State& state) : mState(state) {}
  ~FrameTimes() { mState.counters["worst_ms"] = mWorst * 1e3; }
  void Add(double seconds) {
    mState.SetIterationTime(seconds);
    mWorst = std::max(mWorst, seconds);
  }

 private:
  benchmark::State& mState;
  double mWorst = 0.0;
};

class Editor {
 public:
  Editor() {
    setenv(kResourceDirEnv, VANTREL_BENCH_RESOURCES, 1);
    plug.OpenWindow(&view);
    Graphics().Draw();
  }
  ~Editor() { plug.CloseWindow(); }

  IGraphics& Graphics() { return *plug.GetUI(); }
  void Open(const std::string& surface, bool open = true) { VantrelQHUISurface(&Graphics(), &plug, surface, open); }
  // A press on the control a script names by its "tl-" id, then the idle pass that relays out.
  void Press(const std::string& id) {
    for (const VantrelQHUITarget& target : VantrelQHUITargets(&Graphics(), &plug))
      if (target.id == id && target.control && !target.control->IsHidden()) {
        Graphics().OnMouseDown(target.rect.MW(), target.rect.MH(), IMouseMod());
        Graphics().OnMouseUp(target.rect.MW(), target.rect.MH(), IMouseMod());
        break;
      }
    plug.OnIdle();
  }
  // Seconds that action and the frame after it take.
  template <typename Action>
  double TimeFrame(Action action) {
    const Clock::time_point start = Clock::now();
    action();
    Graphics().Draw();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

 private:
  ShownView view;
  Vantrel plug{iplug::InstanceInfo{}};
};

void BM_FlavorFirstVisit(benchmark::State& state) {
  const std::string surface = FlavorSurface(static_cast<int>(state.range(0)));
  FrameTimes frames(state);
  for (auto _ : state) {
    Editor editor;
    frames.Add(editor.TimeFrame([&] { editor.Open(surface); }));
  }
}
BENCHMARK(BM_FlavorFirstVisit)->DenseRange(1, fe::kNumFlavors - 1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FlavorLaterVisit(benchmark::State& state) {
  const std::string surface = FlavorSurface(static_cast<int>(state.range(0)));
  Editor editor;
  FrameTimes frames(state);
  for (auto _ : state) {
    editor.TimeFrame([&] { editor.Open(surface); });
    editor.TimeFrame([&] { editor.Open(FlavorSurface(fe::kFlavorCream)); });
    frames.Add(editor.TimeFrame([&] { editor.Open(surface); }));
    editor.Open(FlavorSurface(fe::kFlavorCream));
  }
}
BENCHMARK(BM_FlavorLaterVisit)->DenseRange(1, fe::kNumFlavors - 1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Compact(benchmark::State& state) {
  Editor editor;  // expanded
  FrameTimes frames(state);
  for (auto _ : state) {
    frames.Add(editor.TimeFrame([&] { editor.Press("tl-compact"); }));
    editor.Press("tl-perform");  // the compact editor offers EXPAND in perform mode
    editor.TimeFrame([&] { editor.Press("tl-expand"); });
  }
}
BENCHMARK(BM_Compact)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Expand(benchmark::State& state) {
  Editor editor;
  editor.Press("tl-compact");
  FrameTimes frames(state);
  for (auto _ : state) {
    editor.Press("tl-perform");
    editor.Graphics().Draw();
    frames.Add(editor.TimeFrame([&] { editor.Press("tl-expand"); }));
    editor.TimeFrame([&] { editor.Press("tl-compact"); });
  }
}
BENCHMARK(BM_Expand)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Perform(benchmark::State& state) {
  Editor editor;
  editor.Press("tl-compact");
  editor.Graphics().Draw();
  FrameTimes frames(state);
  for (auto _ : state) {
    frames.Add(editor.TimeFrame([&] { editor.Press("tl-perform"); }));
    editor.TimeFrame([&] { editor.Press("tl-perform"); });
  }
}
BENCHMARK(BM_Perform)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BackSide(benchmark::State& state) {
  Editor editor;
  FrameTimes frames(state);
  for (auto _ : state) {
    frames.Add(editor.TimeFrame([&] { editor.Open("back"); }));
    editor.TimeFrame([&] { editor.Open("back", false); });
  }
}
BENCHMARK(BM_BackSide)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
