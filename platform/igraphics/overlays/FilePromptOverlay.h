#pragma once

#include "platform/igraphics/core/IControl.h"
#include "platform/igraphics/core/IInput.h"
#include "platform/igraphics/core/IOverlays.h"
#include "platform/igraphics/core/IRECT.h"

#include <chrono>
#include <string>

namespace iplug::igraphics {

class IGraphics;
class ITextEntryControl;

// The file prompt drawn over the editor: a panel titled with its action, one editable path field
// (the context's text entry) and OK / Cancel. Saving over a file that exists asks first, in the
// same panel: "Replace "NAME"?" with Replace and Cancel, where Cancel (or Escape) goes back to
// the name, kept as typed. A key cannot answer the question in its first moment or by its
// auto-repeat, so the Return that asked it, pressed twice or held, never replaces a file
// unread. It takes every pointer and key event while open. It
// runs no loop of its own: the context keeps main-loop passes going until it closes, then takes
// the result, so nothing of the prompt outlives the call that asked for a file.
class FilePromptOverlay : public IFilePrompt {
 public:
  // The field starts as folder/name: open mode puts the caret after the folder's slash; save
  // mode selects the name without the extension, so typing replaces just the name.
  void Open(IGraphics& g, EFileAction action, const std::string& folder, const std::string& name,
            const std::string& ext) override;
  bool IsOpen() const override { return mGraphics != nullptr; }
  // OK: closes with the field's path (a bare name lands in the start folder; save mode adds the
  // extension when the name lacks it and cuts a name too long for the file system). A path that
  // names no file, or a relative one with no start folder to put it in, keeps the prompt open.
  // Saving over an existing file first asks to replace it; OK then closes with that path.
  // Keys that arrive within this long of the question showing are not taken as its answer.
  static constexpr std::chrono::milliseconds kReplaceKeyGuard{300};
  void Accept();
  void Cancel() override;
  std::string TakeResult() override;

  const std::string& GetTitle() const { return mTitle; }
  // Asking whether to replace an existing file.
  bool IsAskingToReplace() const { return mAskingToReplace; }
  IRECT GetPanelRect() const { return mPanel; }
  IRECT GetFieldRect() const;
  IRECT GetOKRect() const;
  IRECT GetCancelRect() const;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnKeyDown(const IKeyPress& key) override;

  void Draw(IGraphics& g) override;
  bool IsDirty() const override { return mDirty; }
  void SetClean() override { mDirty = false; }

 private:
  // The text entry needs an owner; this one is never attached, so a commit reaches nobody.
  class FieldOwner : public IControl {
   public:
    FieldOwner() : IControl(IRECT()) {}
    void Draw(IGraphics&) override {}
  };

  enum class Button { None, OK, Cancel };

  // The field, or null when something else took the context's text entry (the prompt then
  // cancels: the text is no longer the path).
  ITextEntryControl* Field() const;
  void SelectName(ITextEntryControl& field, const std::string& name);
  // The field's text as the path to answer; empty when it names no file.
  std::string ChosenPath(const ITextEntryControl& field) const;
  void AskToReplace(const std::string& path);
  void BackToName();
  // Whether a key press may answer the replace question: not a repeat, nor in its first moment.
  bool MayAnswer(const IKeyPress& key) const;
  void Close(std::string result);
  Button ButtonAt(float x, float y) const;
  IRECT GetTitleRect() const;
  float MeasureTitle(const std::string& text) const;
  void DrawButton(IGraphics& g, const IRECT& r, const char* label, bool pressed) const;

  IGraphics* mGraphics = nullptr;
  FieldOwner mFieldOwner;
  EFileAction mAction = EFileAction::Open;
  std::string mFolder;
  std::string mExt;
  std::string mTitle;
  std::string mResult;
  bool mAskingToReplace = false;
  std::string mReplacePath;
  std::chrono::steady_clock::time_point mAskedAt;
  IRECT mWindow;
  IRECT mPanel;
  Button mPressed = Button::None;
  bool mSelectingInField = false;
  bool mDirty = false;
};

}  // namespace iplug::igraphics
