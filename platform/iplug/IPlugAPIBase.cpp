/*
 * Applies a value change made in the editor to the parameter, then runs the change hooks.
 */
#include "platform/iplug/IPlugAPIBase.h"

namespace iplug {

IPlugAPIBase::IPlugAPIBase(const Config& config, EAPI api) : IPluginBase(config), mAPI(api) {}

void IPlugAPIBase::BeginInformHostOfParamChangeFromUI(int) {}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  IParam* param = GetParam(paramIdx);
  if (!param) return;
  param->SetNormalized(normalizedValue);
  // The value is stored first, so the hooks read the new, constrained one.
  OnParamChange(paramIdx, kUI, -1);
  OnParamChangeUI(paramIdx, kUI);
}

void IPlugAPIBase::EndInformHostOfParamChangeFromUI(int) {}

}  // namespace iplug
