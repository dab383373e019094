#pragma once

#include "platform/igraphics/core/IControl.h"
#include "platform/igraphics/core/IOverlays.h"

#include <deque>
#include <string>
#include <vector>

namespace iplug::igraphics {

// The context's one-line text entry, drawn over the editor while an edit is in progress and
// hidden otherwise. It is not in the control list. Enter commits, Escape cancels; the context
// commits it when the user presses outside it. Ctrl+V, C, X and A paste, copy, cut and select
// all through the context's clipboard; Ctrl+Z undoes and Ctrl+Shift+Z redoes the edits made
// since the entry opened.
class ITextEntryControl : public ITextEntry {
 public:
  ITextEntryControl();

  void Begin(IControl& owner, const IText& text, const IRECT& bounds, const std::string& initial, int valIdx) override;
  bool EditInProgress() const override { return mEditing; }
  IControl* GetOwner() const { return mOwner; }
  void Commit() override;
  void Cancel() override;

  std::string GetUtf8() const;
  // The text as UTF-16 units (a code point above U+FFFF is two units).
  int GetLength() const;
  char16_t GetChar(int index) const;
  // Caret and selection, in code points; the selection runs between anchor and caret.
  int GetCaret() const { return mCaret; }
  int GetSelectionStart() const { return std::min(mCaret, mAnchor); }
  int GetSelectionEnd() const { return std::max(mCaret, mAnchor); }

  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;

 private:
  // What an undo step restores.
  struct Snapshot {
    std::u32string chars;
    int caret = 0;
    int anchor = 0;
  };
  // Consecutive edits of one of the run kinds undo as one step.
  enum class EditKind { None, Typing, Deleting, Single };

  void OnEditChord(const IKeyPress& key);
  void Paste();
  void Copy();
  void Cut();
  void SelectAll();
  void Undo();
  void Redo();
  Snapshot State() const { return {mChars, mCaret, mAnchor}; }
  void Restore(const Snapshot& state);
  // Called after an edit with the state before it: when the text changed, that state becomes an
  // undo step (or joins the running one) and the redo steps are gone.
  void RecordEdit(EditKind kind, Snapshot before);
  void ClearHistory();

  void Insert(const std::u32string& text);
  void DeleteSelection();
  void MoveCaret(int to, bool extend);
  int CaretAt(float x);
  // Left end of the text on screen, with the caret kept in view.
  float TextOrigin(IGraphics& g);
  std::u16string Utf16() const;

  IControl* mOwner = nullptr;
  int mValIdx = 0;
  bool mEditing = false;
  std::u32string mChars;
  int mCaret = 0;
  int mAnchor = 0;
  float mScrollX = 0.f;
  std::deque<Snapshot> mUndo;
  std::vector<Snapshot> mRedo;
  EditKind mLastEdit = EditKind::None;
};

}  // namespace iplug::igraphics
