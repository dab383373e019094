#pragma once

#include "platform/igraphics/core/IGraphics.h"
#include "tests/igraphics/OpenEditor.h"

#include <functional>
#include <utility>

namespace igraphics_test {

// An editor with no parameters whose layout is the test's own; it counts layouts and open
// hooks, and its context can be made to fail its drawing context a number of times.
class CountingEditor : public iplug::igraphics::IGEditorDelegate {
 public:
  using Layout = std::function<void(iplug::igraphics::IGraphics&)>;

  explicit CountingEditor(Layout layout) : IGEditorDelegate(0) {
    mLayoutFunc = [this, layout = std::move(layout)](iplug::igraphics::IGraphics* g) {
      ++layouts;
      layout(*g);
    };
  }

  iplug::igraphics::IGraphics& Open(int width, int height, int forcedFailures) {
    return OpenEditor(*this, width, height, forcedFailures);
  }

  void OnUIOpen() override { ++opens; }
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}

  int layouts = 0;
  int opens = 0;
};

}  // namespace igraphics_test
