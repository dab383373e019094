/*
 * Owns the parameters and gives the default route for value changes, ending in overridable hooks
 * that do nothing here. OnRestoreState reads the values already stored in the parameters and sends
 * them on, so it belongs after they have been updated.
 */
#include "platform/iplug/IEditorDelegate.h"

#include "platform/iplug/IByteChunk.h"

namespace iplug {

IEditorDelegate::IEditorDelegate(int nParams) {
  // The parameters start default-constructed, with range 0..1 and no type, until one of their Init
  // methods runs. A count of zero or less creates none.
  for (int i = 0; i < nParams; ++i) mParams.push_back(std::make_unique<IParam>());
}

IEditorDelegate::~IEditorDelegate() = default;

IParam* IEditorDelegate::GetParam(int paramIdx) {
  if (paramIdx < 0 || paramIdx >= NParams()) return nullptr;
  return mParams[static_cast<size_t>(paramIdx)].get();
}

const IParam* IEditorDelegate::GetParam(int paramIdx) const {
  if (paramIdx < 0 || paramIdx >= NParams()) return nullptr;
  return mParams[static_cast<size_t>(paramIdx)].get();
}

void IEditorDelegate::OnParamChange(int paramIdx, EParamSource, int) { OnParamChange(paramIdx); }

void IEditorDelegate::OnParamChange(int) {}

void IEditorDelegate::OnParamChangeUI(int, EParamSource) {}

void IEditorDelegate::OnParamReset(EParamSource source) {
  for (int i = 0; i < NParams(); ++i) {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::OnRestoreState() {
  // The call is virtual, so an override that updates controls is reached too; true marks the value
  // as already normalized.
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double, bool) {
  OnParamChangeUI(paramIdx, kDelegate);
}

bool IEditorDelegate::SerializeState(IByteChunk&) const { return false; }

// The -1 makes IPluginBase::RestorePreset report failure and skip OnRestoreState.
int IEditorDelegate::UnserializeState(const IByteChunk&, int) { return -1; }

void IEditorDelegate::SetEditorSize(int width, int height) {
  mEditorWidth = width;
  mEditorHeight = height;
}

bool IEditorDelegate::EditorResizeFromUI(int width, int height, bool) {
  SetEditorSize(width, height);
  return true;
}

}  // namespace iplug
