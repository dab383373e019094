/*
 * Opens, lays out and closes the editor's graphics context, and passes values set by the plug-in
 * to its controls. A non-null mGraphics is what marks the editor as open.
 */
#include "platform/iplug/IGEditorDelegate.h"

namespace iplug {
namespace igraphics {

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

IGEditorDelegate::~IGEditorDelegate() = default;

void* IGEditorDelegate::OpenWindow(void* pParent) {
  // Opening twice returns the existing view and does not run the layout again.
  if (mGraphics) return mGraphics->GetWindow();
  if (!mMakeGraphicsFunc) return nullptr;
  mGraphics.reset(mMakeGraphicsFunc());
  // A factory that returned null leaves mGraphics empty, so a later call tries again.
  if (!mGraphics) return nullptr;

  void* view = mGraphics->OpenWindow(pParent);
  if (mGraphics->DrawContextReady()) {
    LayoutUI(GetUI());
    OnUIOpen();
  }
  return view;
}

void IGEditorDelegate::CloseWindow() {
  if (!mGraphics) return;
  // Runs while mGraphics is still set, so GetUI() works inside OnUIClose.
  OnUIClose();
  mGraphics->CloseWindow();
  mGraphics.reset();
}

void IGEditorDelegate::LayoutUI(IGraphics* pGraphics) {
  if (mLayoutFunc) mLayoutFunc(pGraphics);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  const IParam* param = GetParam(paramIdx);
  if (mGraphics && param)
    mGraphics->UpdateControlsFromDelegate(paramIdx, normalized ? value : param->ToNormalized(value));
  IEditorDelegate::SendParameterValueFromDelegate(paramIdx, value, normalized);
}

}  // namespace igraphics
}  // namespace iplug
