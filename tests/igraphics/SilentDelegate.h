#pragma once

#include "platform/iplug/IGEditorDelegate.h"

namespace igraphics_test {

// An editor delegate with no parameters that ignores every parameter change from the UI, for
// tests about input and drawing alone.
class SilentDelegate : public iplug::igraphics::IGEditorDelegate {
 public:
  SilentDelegate() : IGEditorDelegate(0) {}
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
};

}  // namespace igraphics_test
