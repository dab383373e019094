#pragma once
// A headless plug-in with its real editor and a fake editor clock, and the pointer-script
// vocabulary the performance-surface tests are written in. Every event goes through the editor's
// own input router, so the platform's begin/end bracket is counted with the controls' own writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/cairo/CairoGraphics.h"
#include "plugin/perform/PerfChip.h"
#include "plugin/perform/PerfHoldButton.h"
#include "plugin/perform/PerfStrikePad.h"
#include "plugin/perform/PerfWahStrip.h"
#include "plugin/perform/PerfXYPad.h"
#include "tests/igraphics/FakeClock.h"
#include "tests/plugin/TestPlug.h"

namespace perform_test {

using namespace iplug::igraphics;

// Records every value the editor sends, in order.
struct SendRecordingPlug : plugin_test::TestPlug {
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override {
    sent.emplace_back(paramIdx, normalizedValue);
    TestPlug::SendParameterValueFromUI(paramIdx, normalizedValue);
  }
  // The plain values sent to paramIdx, in order.
  std::vector<double> PlainSent(int paramIdx) const {
    std::vector<double> values;
    for (const auto& [param, normalized] : sent)
      if (param == paramIdx) values.push_back(GetParam(param)->FromNormalized(normalized));
    return values;
  }
  std::vector<std::pair<int, double>> sent;  // (parameter, normalised value)
};

struct Gestures {
  int begins = 0, sends = 0, ends = 0;
  bool operator==(const Gestures&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Gestures& g) {
  return out << g.begins << "/" << g.sends << "/" << g.ends;
}

class Rig {
 public:
  explicit Rig(bool expanded) {
    plug.SetExpanded(expanded);
    plug.OpenWindow(nullptr);
    if (plug.GetUI()) clock = std::make_unique<igraphics_test::FakeClock>(*plug.GetUI());
  }
  ~Rig() { plug.CloseWindow(); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  IGraphics& UI() { return *plug.GetUI(); }
  bool Open() { return plug.GetUI() != nullptr; }
  void Wait(int ms) { clock->Advance(std::chrono::milliseconds(ms)); }

  Gestures Log() const { return {plug.GestureLog().begins, plug.GestureLog().sends, plug.GestureLog().ends}; }
  double Plain(int paramIdx) const { return plug.GetParam(paramIdx)->Value(); }

  template <typename T>
  T& Nth(int n = 0) {
    T* found = nullptr;
    UI().ForControlInGroup("perform", [&](IControl* c) {
      if (auto* t = dynamic_cast<T*>(c); t && !found && n-- == 0) found = t;
    });
    EXPECT_NE(found, nullptr);
    return *found;
  }
  PerfXYPad& Pad() { return Nth<PerfXYPad>(); }
  PerfWahStrip& Wah() { return Nth<PerfWahStrip>(); }
  PerfStrikePad& Strike() { return Nth<PerfStrikePad>(); }
  PerfHoldButton& Button(const std::string& label) {
    PerfHoldButton* found = nullptr;
    UI().ForControlInGroup("perform", [&](IControl* c) {
      if (auto* b = dynamic_cast<PerfHoldButton*>(c); b && label == b->GetLabel()) found = b;
    });
    EXPECT_NE(found, nullptr) << label;
    return *found;
  }
  // The chips by label; the XY pad's LATCH comes before the wah strip's.
  PerfChip& Chip(const std::string& label, int nth = 0) {
    PerfChip* found = nullptr;
    UI().ForAllControlsFunc([&](IControl* c) {
      if (auto* chip = dynamic_cast<PerfChip*>(c); chip && !found && label == chip->GetLabel() && nth-- == 0)
        found = chip;
    });
    EXPECT_NE(found, nullptr) << label;
    return *found;
  }

  SendRecordingPlug plug;
  std::unique_ptr<igraphics_test::FakeClock> clock;
};

using Step = std::function<void(Rig&)>;

inline Step Down(float x, float y, uint64_t id = 0, bool shift = false) {
  return [=](Rig& r) { r.UI().OnMouseDown(x, y, IMouseMod(true, false, shift, false, false, id)); };
}
inline Step RightDown(float x, float y) {
  return [=](Rig& r) { r.UI().OnMouseDown(x, y, IMouseMod(false, true)); };
}
inline Step DoubleClickDown(float x, float y) {
  return [=](Rig& r) { r.UI().OnMouseDblClick(x, y, IMouseMod(true)); };
}
inline Step Drag(float x, float y, uint64_t id = 0) {
  return [=](Rig& r) { r.UI().OnMouseDrag(x, y, IMouseMod(true, false, false, false, false, id)); };
}
inline Step Up(float x, float y, uint64_t id = 0) {
  return [=](Rig& r) { r.UI().OnMouseUp(x, y, IMouseMod(false, false, false, false, false, id)); };
}
inline Step Click(float x, float y) {
  return [=](Rig& r) {
    Down(x, y)(r);
    Up(x, y)(r);
  };
}
inline Step Wait(int ms) {
  return [=](Rig& r) { r.Wait(ms); };
}
// One frame of the editor's dirty poll, without drawing.
inline Step Poll() {
  return [](Rig& r) { r.UI().IsDirty(); };
}
// One frame: polled, and drawn when anything asks for it.
inline Step Frame() {
  return [](Rig& r) { r.UI().DrawIfDirty(); };
}
// A plain value set elsewhere (a host or a preset) and pushed to the editor.
inline Step Push(int paramIdx, double plain) {
  return [=](Rig& r) {
    r.plug.GetParam(paramIdx)->Set(plain);
    r.plug.OnParamChange(paramIdx);
    r.plug.SendParameterValueFromDelegate(paramIdx, plain, false);
  };
}
// A plain value set as a restored state does: every value is pushed afterwards.
inline Step Restore(int paramIdx, double plain) {
  return [=](Rig& r) {
    r.plug.GetParam(paramIdx)->Set(plain);
    r.plug.OnRestoreState();
  };
}
// A plain value set without telling the editor.
inline Step RawSet(int paramIdx, double plain) {
  return [=](Rig& r) { r.plug.GetParam(paramIdx)->Set(plain); };
}
inline Step Rebuild() {
  return [](Rig& r) { r.plug.LayoutUI(r.plug.GetUI()); };
}
inline Step Idle() {
  return [](Rig& r) { r.plug.OnIdle(); };
}
inline Step CloseEditor() {
  return [](Rig& r) { r.plug.CloseWindow(); };
}
// Mid-script expectations.
inline Step Check(std::function<void(Rig&)> check) { return check; }
inline Step ExpectGestures(int begins, int sends, int ends) {
  return [=](Rig& r) { EXPECT_EQ(r.Log(), (Gestures{begins, sends, ends})); };
}
inline Step ExpectPlain(int paramIdx, double plain, double tolerance = 1e-9) {
  return [=](Rig& r) { EXPECT_NEAR(r.Plain(paramIdx), plain, tolerance) << r.plug.GetParam(paramIdx)->GetName(); };
}

struct Script {
  std::string name;
  bool expanded;
  std::vector<Step> steps;
};

}  // namespace perform_test
