#pragma once

#include "platform/igraphics/core/IInput.h"
#include "platform/igraphics/core/IPopupMenu.h"
#include "platform/igraphics/core/IRECT.h"
#include "platform/igraphics/core/IText.h"
#include "platform/iplug/IParam.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace iplug::igraphics {

class IGraphics;
class IGEditorDelegate;
class IControl;

using IActionFunction = std::function<void(IControl*)>;

inline constexpr int kNoParameter = -1;
inline constexpr int kNoValIdx = -1;
inline constexpr int kNoTag = -1;

// The base of everything drawn in the editor. A control holds one or more normalised values
// (0..1), each optionally bound to a parameter; the context routes input to it and calls Draw
// with the drawing clipped to its draw rectangle (mRECT). It is hit on its target rectangle.
class IControl {
 public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction action = nullptr);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Input. A left press on a bound control arrives between the begin and end of its gesture.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  // lines > 0: wheel turned up (away from the user)
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float lines);
  // Returns whether the key was handled.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual void OnTouchCancelled(float x, float y, const IMouseMod& mod);

  // Called once the control is attached (the context and delegate are known).
  virtual void OnInit() {}
  virtual void OnResize() {}
  // A right press on a bound control: items added here pop up at the pointer.
  virtual void CreateContextMenu(IPopupMenu& menu);
  // The index of the chosen context-menu item (only called when an item was chosen).
  virtual void OnContextSelection(int itemSelected);
  // A menu opened for this control closed: the (sub)menu holding the chosen item, or null.
  // The default sets an enumerated or switch parameter to the chosen entry.
  virtual void OnPopupMenuSelection(IPopupMenu* menu, int valIdx);
  // A text entry opened for this control was committed. The default parses the text as the
  // bound parameter's value; text that is not a value changes nothing.
  virtual void OnTextEntryCompletion(const char* str, int valIdx);

  virtual void Draw(IGraphics& g) = 0;

  // Asked every frame; a true answer redraws the editor.
  virtual bool IsDirty() { return mDirty; }
  virtual void SetClean() { mDirty = false; }
  // Marks for redraw. With triggerAction, each bound value (or only valIdx's) is sent to the
  // plug-in as a user change and then the action function runs.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  // Stores value at valIdx and sends it to the plug-in as a user change, even when unchanged (a
  // pad's drag sends every position), then runs the action.
  void SendValue(double value, int valIdx);

  // A value from the plug-in. Ignored while a pointer holds this control; otherwise a changed
  // value is stored and redrawn, never sent back.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // A value the user chose (menu, typed text): stored and sent when it differs, else nothing.
  virtual void SetValueFromUserInput(double value, int valIdx = 0);

  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);

  // Values
  int NVals() const { return static_cast<int>(mVals.size()); }
  double GetValue(int valIdx = 0) const;
  // Stores a value clamped to 0..1; nothing is sent and nothing redrawn.
  void SetValue(double value, int valIdx = 0);
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  // The bound parameter, or null (unbound, or not attached yet).
  const IParam* GetParam(int valIdx = 0) const;

  // Geometry
  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  // Moves both rectangles: clears the mouse-over state and calls OnResize.
  void SetTargetAndDrawRECTs(const IRECT& r);
  void SetTargetAndDrawRECTs(const IRECT& target, const IRECT& draw);

  // Flags
  bool IsHidden() const { return mHide; }
  bool IsDisabled() const { return mDisabled; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetWantsMultiTouch() const { return mWantsMultiTouch; }
  void SetWantsMultiTouch(bool multi) { mWantsMultiTouch = multi; }
  bool GetDisablePrompt() const { return mDisablePrompt; }
  void SetDisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void SetTooltip(const char* tooltip) { mTooltip = tooltip ? tooltip : ""; }

  void SetActionFunction(IActionFunction action) { mActionFunc = std::move(action); }
  // The text style (font, size, colour, alignment), not a string.
  virtual void SetText(const IText& text) {
    mText = text;
    SetDirty(false);
  }
  const IText& GetText() const { return mText; }

  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const;

  // Opens the context's prompt for value valIdx (a list for enumerations, else a text entry),
  // unless prompting is disabled for this control.
  void PromptUserInput(int valIdx = 0);
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

 protected:
  IRECT mRECT;
  IText mText;
  IRECT mTargetRECT;
  bool mMouseIsOver = false;
  bool mDirty = true;

 private:
  friend class IGraphics;
  struct Val {
    int paramIdx;
    double value;
  };

  std::vector<Val> mVals;
  IActionFunction mActionFunc;
  IGraphics* mGraphics = nullptr;
  int mTag = kNoTag;
  std::string mGroup;
  std::string mTooltip;
  bool mHide = false;
  bool mDisabled = false;
  bool mIgnoreMouse = false;
  bool mDblAsSingleClick = false;
  bool mWantsMultiTouch = false;
  bool mDisablePrompt = true;
};

}  // namespace iplug::igraphics
