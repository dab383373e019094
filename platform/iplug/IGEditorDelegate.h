#pragma once

#include <functional>
#include <memory>

#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IGraphicsSeam.h"

namespace iplug {
namespace igraphics {

// The editor delegate of a plug-in whose editor is a graphics context. It owns the context
// while the editor is open.
class IGEditorDelegate : public IEditorDelegate {
 public:
  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  // Makes the graphics context and opens its view. The context is stored before the layout
  // runs, so GetUI() works inside the layout and OnUIOpen. When the drawing context does not
  // exist yet, the UI layer calls LayoutUI and OnUIOpen itself once it does.
  void* OpenWindow(void* pParent);
  // OnUIClose while every control still exists, then the context is closed and deleted.
  void CloseWindow();

  // Runs the layout function on the context.
  void LayoutUI(IGraphics* pGraphics);

  // Null while no editor is open.
  IGraphics* GetUI() { return mGraphics ? mGraphics->AsGraphics() : nullptr; }
  IGraphicsSeam* GetGraphicsSeam() { return mGraphics.get(); }
  const IGraphicsSeam* GetGraphicsSeam() const { return mGraphics.get(); }

  // Controls bound to the parameter take the value (plain values are normalised first), then
  // OnParamChangeUI(paramIdx, kDelegate) runs, with or without an editor.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  // Called when the editor opens; the delegate owns what it returns.
  std::function<IGraphicsSeam*()> mMakeGraphicsFunc;
  std::function<void(IGraphics*)> mLayoutFunc;

 private:
  std::unique_ptr<IGraphicsSeam> mGraphics;
};

}  // namespace igraphics
}  // namespace iplug
