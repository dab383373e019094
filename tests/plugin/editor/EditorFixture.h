#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/core/IGraphics.h"
#include "tests/plugin/TestPlug.h"

namespace plugin_test {

// The plug-in with the gesture calls that reach it recorded in order.
struct GesturePlug : TestPlug {
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override {
    log.emplace_back("begin", paramIdx);
    TestPlug::BeginInformHostOfParamChangeFromUI(paramIdx);
  }
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override {
    log.emplace_back("send", paramIdx);
    TestPlug::SendParameterValueFromUI(paramIdx, normalizedValue);
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override {
    log.emplace_back("end", paramIdx);
    TestPlug::EndInformHostOfParamChangeFromUI(paramIdx);
  }
  using Call = std::pair<std::string, int>;  // (gesture call, parameter)
  std::vector<Call> log;
};

// Opens the plug-in's real editor, headless, at width x height.
inline iplug::igraphics::IGraphics& OpenRealEditor(Vantrel& plug, int width, int height) {
  plug.mMakeGraphicsFunc = [&plug, width, height]() -> iplug::IGraphicsSeam* {
    return new iplug::igraphics::IGraphics(plug, width, height);
  };
  plug.OpenWindow(nullptr);
  return *plug.GetUI();
}

inline void Click(iplug::igraphics::IGraphics& g, float x, float y) {
  g.OnMouseDown(x, y, iplug::igraphics::IMouseMod(true));
  g.OnMouseUp(x, y, iplug::igraphics::IMouseMod());
}

inline void ClickCentre(iplug::igraphics::IGraphics& g, const iplug::igraphics::IControl& control) {
  const iplug::igraphics::IRECT& r = control.GetTargetRECT();
  Click(g, r.MW(), r.MH());
}

// The controls of class T, in attach order.
template <typename T>
std::vector<T*> ControlsOf(iplug::igraphics::IGraphics& g) {
  std::vector<T*> found;
  for (int i = 0; i < g.NControls(); ++i)
    if (auto* control = dynamic_cast<T*>(g.GetControl(i))) found.push_back(control);
  return found;
}

}  // namespace plugin_test
