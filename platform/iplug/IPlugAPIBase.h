#pragma once

#include "platform/iplug/IPluginBase.h"

namespace iplug {

// The plug-in's side of its host: the editor's value changes reach the plug-in here.
class IPlugAPIBase : public IPluginBase {
 public:
  IPlugAPIBase(const Config& config, EAPI api);

  EAPI GetAPI() const { return mAPI; }

  // A standalone host records no automation, so the bracket tells it nothing.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  // Sets the parameter, then OnParamChange(paramIdx, kUI) and OnParamChangeUI(paramIdx, kUI).
  // An index with no parameter is ignored.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;

  // The host's idle timer, main thread.
  virtual void OnIdle() {}

 private:
  EAPI mAPI;
};

}  // namespace iplug
