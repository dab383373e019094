/*
 * Lets tests drive the plug-in's real editor without a display and read what it draws.
 * OpenRealEditor comes first: it makes the plug-in use a Cairo canvas and returns the graphics
 * object that the other helpers take. Clicks go in through its mouse handlers, and PixelsIn reads
 * the result from the canvas memory.
 */
#pragma once
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/cairo/CairoGraphics.h"
#include "tests/plugin/TestPlug.h"

namespace plugin_test {

// The plug-in with the gesture calls that reach it recorded in order.
struct GesturePlug : TestPlug {
  // Logged first and then passed on, so the parameter still changes.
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
  // Set before OpenWindow, so that the window is opened with this canvas.
  plug.mMakeGraphicsFunc = [&plug, width, height]() -> iplug::IGraphicsSeam* {
    return new iplug::igraphics::CairoGraphics(plug, width, height);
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
  // Classes derived from T match as well, and hidden controls are included.
  std::vector<T*> found;
  for (int i = 0; i < g.NControls(); ++i)
    if (auto* control = dynamic_cast<T*>(g.GetControl(i))) found.push_back(control);
  return found;
}

// The editor's pixels in r (whole pixels, row by row), drawn anew.
inline std::vector<uint32_t> PixelsIn(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r) {
  g.Draw();
  cairo_surface_t* surface = CanvasOf(g).GetSurface();
  // Cairo may still hold back drawing, so it is flushed before the memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows can be padded, so the step from row to row is the stride and not width times 4.
  const int stride = cairo_image_surface_get_stride(surface);
  // Right and bottom edges are excluded: 10 to 110 by 20 to 40 gives 100 x 20 = 2000 pixels. The
  // rectangle must lie inside the canvas.
  std::vector<uint32_t> pixels;
  for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x) {
      uint32_t value;
      std::memcpy(&value, data + y * stride + x * 4, sizeof value);
      pixels.push_back(value);
    }
  return pixels;
}

}  // namespace plugin_test
