#pragma once

#include <memory>
#include <vector>

#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugConstants.h"

namespace iplug {

class IByteChunk;

// The side of the plug-in that an editor talks to: the parameters, the value sends in both
// directions, the change hooks and the state operations.
class IEditorDelegate {
 public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  // Null for an index outside 0..NParams()-1.
  IParam* GetParam(int paramIdx);
  const IParam* GetParam(int paramIdx) const;

  // Change hooks, main thread. The three-argument form runs for every source and forwards to
  // the one-argument form.
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  virtual void OnParamChange(int paramIdx);
  virtual void OnParamChangeUI(int paramIdx, EParamSource source = kUnknown);
  // Every parameter in index order: OnParamChange, then OnParamChangeUI.
  void OnParamReset(EParamSource source);
  // Pushes every parameter's value to the editor.
  virtual void OnRestoreState();

  virtual void OnUIOpen() {}
  virtual void OnUIClose() {}

  // Value changes made in the editor; a change made while a control is pressed is bracketed by
  // the begin and end calls.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;

  // Tells the editor of a value the plug-in set; does not set the parameter.
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);

  // State: SerializeState appends to the chunk; UnserializeState returns the position after the
  // bytes it took, or -1 when it rejected the chunk and changed nothing. Without an override
  // a plug-in has no state of its own to give.
  virtual bool SerializeState(IByteChunk& chunk) const;
  virtual int UnserializeState(const IByteChunk& chunk, int startPos);

  void SetEditorSize(int width, int height);
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  // The editor changed its own size; the window follows when needsPlatformResize is set.
  virtual bool EditorResizeFromUI(int width, int height, bool needsPlatformResize);

 private:
  std::vector<std::unique_ptr<IParam>> mParams;
  int mEditorWidth = 0;
  int mEditorHeight = 0;
};

}  // namespace iplug
