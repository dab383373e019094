/*
 * Edits one line of text held as code points, with caret and anchor as indices into it. Begin
 * opens an edit, key and mouse handlers change it, and Commit or Cancel closes it. An edit that
 * can be undone takes State() first, changes the text, then hands the old state to RecordEdit.
 * Drawing and hit testing share TextOrigin, so clicks land where the text is shown, scrolled or
 * not.
 */
#include "platform/igraphics/controls/ITextEntryControl.h"

#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace iplug::igraphics {
namespace {

constexpr float kInnerPad = 3.f;
// Undo steps kept per edit; the oldest go first.
constexpr size_t kUndoLimit = 100;

bool IsLineBreak(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// What typed or pasted text inserts: control characters are not text.
std::u32string Insertable(std::u32string text) {
  std::erase_if(text, [](char32_t c) { return c < 0x20 || c == 0x7F; });
  return text;
}

}  // namespace

ITextEntryControl::ITextEntryControl() { Hide(true); }

std::unique_ptr<ITextEntry> MakeTextEntry() { return std::make_unique<ITextEntryControl>(); }

// Every context's text entry is made above, so it is always an ITextEntryControl.
ITextEntryControl* IGraphics::GetTextEntryControl() const { return static_cast<ITextEntryControl*>(mTextEntry.get()); }

// Starting while another edit is running replaces that edit without committing it, and its undo
// steps are dropped.
void ITextEntryControl::Begin(IControl& owner, const IText& text, const IRECT& bounds, const std::string& initial,
                              int valIdx) {
  mOwner = &owner;
  mValIdx = valIdx;
  mChars = DecodeUtf8(initial);
  mCaret = static_cast<int>(mChars.size());
  mAnchor = 0;  // all selected: typing replaces the old value
  mScrollX = 0.f;
  ClearHistory();
  mEditing = true;
  SetText(text);
  SetTargetAndDrawRECTs(bounds);
  Hide(false);
}

void ITextEntryControl::Commit() {
  if (!mEditing) return;
  IControl* owner = mOwner;
  const std::string text = GetUtf8();
  const int valIdx = mValIdx;
  // Closing comes before reporting: if the context began a new edit during the call below, a later
  // Cancel would close that one. The owner is copied above because Cancel clears it.
  Cancel();
  if (GetUI()) GetUI()->TextEntryCommitted(owner, text, valIdx);
}

void ITextEntryControl::Cancel() {
  mEditing = false;
  mOwner = nullptr;
  ClearHistory();
  Hide(true);
}

std::string ITextEntryControl::GetUtf8() const { return EncodeUtf8(mChars); }

std::u16string ITextEntryControl::Utf16() const {
  std::u16string out;
  for (char32_t cp : mChars) {
    // U+1F600 leaves 0xF600 after the subtraction; its upper ten bits give 0xD83D and its lower
    // ten 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else
      out.push_back(static_cast<char16_t>(cp));
  }
  return out;
}

int ITextEntryControl::GetLength() const { return static_cast<int>(Utf16().size()); }

// The index counts UTF-16 units, unlike the caret, so the two drift apart after a surrogate pair.
// Out of range gives a zero unit.
char16_t ITextEntryControl::GetChar(int index) const {
  const std::u16string units = Utf16();
  return index >= 0 && index < static_cast<int>(units.size()) ? units[static_cast<size_t>(index)] : u'\0';
}

void ITextEntryControl::Insert(const std::u32string& text) {
  // Must come first: it moves the caret to the start of the selection, which is where the new text
  // belongs.
  DeleteSelection();
  mChars.insert(static_cast<size_t>(mCaret), text);
  mCaret += static_cast<int>(text.size());
  mAnchor = mCaret;
}

// With nothing selected this erases nothing and leaves the caret in place, so callers need not
// check.
void ITextEntryControl::DeleteSelection() {
  const int start = GetSelectionStart(), end = GetSelectionEnd();
  mChars.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  mCaret = mAnchor = start;
}

void ITextEntryControl::MoveCaret(int to, bool extend) {
  // Clamping lets the arrow keys pass one position before the start or past the end.
  mCaret = std::clamp(to, 0, static_cast<int>(mChars.size()));
  if (!extend) mAnchor = mCaret;
  mLastEdit = EditKind::None;  // typing elsewhere is a new step
}

void ITextEntryControl::RecordEdit(EditKind kind, Snapshot before) {
  // Backspace at the start of the text, for example, adds no step and keeps the redo steps.
  if (mChars == before.chars) return;
  // Read before mLastEdit is overwritten. Typing "abc" stores only the state before "a", so one
  // undo removes all three letters; Single edits never join.
  const bool continuesRun = kind != EditKind::Single && kind == mLastEdit;
  mLastEdit = kind;
  mRedo.clear();
  if (continuesRun) return;
  mUndo.push_back(std::move(before));
  if (mUndo.size() > kUndoLimit) mUndo.pop_front();
}

void ITextEntryControl::Restore(const Snapshot& state) {
  mChars = state.chars;
  mCaret = state.caret;
  mAnchor = state.anchor;
  // Typing after an undo or redo then starts a step of its own.
  mLastEdit = EditKind::None;
}

void ITextEntryControl::ClearHistory() {
  mUndo.clear();
  mRedo.clear();
  mLastEdit = EditKind::None;
}

void ITextEntryControl::Undo() {
  if (mUndo.empty()) return;
  // The current state is saved before Restore overwrites it, and the step is popped only after
  // Restore has read it.
  mRedo.push_back(State());
  Restore(mUndo.back());
  mUndo.pop_back();
}

void ITextEntryControl::Redo() {
  if (mRedo.empty()) return;
  // Pushed directly, since RecordEdit would clear the redo steps still to come. The limit holds
  // without a check, because undo and redo only move states between the two stacks.
  mUndo.push_back(State());
  Restore(mRedo.back());
  mRedo.pop_back();
}

void ITextEntryControl::Paste() {
  IGraphics* g = GetUI();
  if (!g) return;
  // A one-line entry takes the clipboard's first line only.
  std::u32string text = DecodeUtf8(g->GetClipboard().GetText());
  // Has to precede Insertable, which would drop the break and join the lines: "a\nb" must give
  // "a", not "ab".
  text.erase(std::find_if(text.begin(), text.end(), IsLineBreak), text.end());
  text = Insertable(std::move(text));
  // Leaves a selection untouched when there is nothing to insert.
  if (text.empty()) return;
  Snapshot before = State();
  Insert(text);
  RecordEdit(EditKind::Single, std::move(before));
}

void ITextEntryControl::Copy() {
  IGraphics* g = GetUI();
  const int start = GetSelectionStart(), end = GetSelectionEnd();
  // An empty selection keeps the clipboard's present contents.
  if (!g || start == end) return;
  g->GetClipboard().SetText(
      EncodeUtf8(std::u32string_view(mChars).substr(static_cast<size_t>(start), static_cast<size_t>(end - start))));
}

void ITextEntryControl::Cut() {
  // Without a context Copy would do nothing and the text would be lost, so nothing is deleted
  // either.
  if (mCaret == mAnchor || !GetUI()) return;
  Copy();
  Snapshot before = State();
  DeleteSelection();
  RecordEdit(EditKind::Single, std::move(before));
}

void ITextEntryControl::SelectAll() {
  mAnchor = 0;
  mCaret = static_cast<int>(mChars.size());
  mLastEdit = EditKind::None;
}

// Alt together with Ctrl does nothing, and with Shift only Z acts.
void ITextEntryControl::OnEditChord(const IKeyPress& key) {
  if (key.A) return;
  if (key.S) {
    if (key.VK == 'Z') Redo();
    return;
  }
  switch (key.VK) {
    case 'V':
      Paste();
      break;
    case 'C':
      Copy();
      break;
    case 'X':
      Cut();
      break;
    case 'A':
      SelectAll();
      break;
    case 'Z':
      Undo();
      break;
    default:
      break;
  }
}

// While an edit runs, keys it has no use for are also reported as handled; otherwise they are all
// declined.
bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key) {
  if (!mEditing) return false;
  const bool selection = mCaret != mAnchor;
  const int end = static_cast<int>(mChars.size());
  // Taken before the switch because Backspace and Delete move the anchor, and undo should bring
  // back the selection as the user had it.
  Snapshot before = State();
  switch (key.VK) {
    case kVK_RETURN:
      Commit();
      return true;
    case kVK_ESCAPE:
      Cancel();
      SetDirty(false);
      return true;
    case kVK_BACK:
      // Selects the character before the caret so that one deletion path serves both cases. At
      // position 0 the selection stays empty and nothing is erased.
      if (!selection && mCaret > 0) mAnchor = mCaret - 1;
      DeleteSelection();
      RecordEdit(EditKind::Deleting, std::move(before));
      break;
    case kVK_DELETE:
      if (!selection && mCaret < end) mAnchor = mCaret + 1;
      DeleteSelection();
      RecordEdit(EditKind::Deleting, std::move(before));
      break;
    case kVK_LEFT:
      // A plain arrow collapses a selection to its edge: with 2 to 5 selected, Left goes to 2 and
      // Right to 5. With Shift the caret moves by one and the anchor stays.
      MoveCaret(selection && !key.S ? GetSelectionStart() : mCaret - 1, key.S);
      break;
    case kVK_RIGHT:
      MoveCaret(selection && !key.S ? GetSelectionEnd() : mCaret + 1, key.S);
      break;
    case kVK_HOME:
      MoveCaret(0, key.S);
      break;
    case kVK_END:
      MoveCaret(end, key.S);
      break;
    default: {
      // Chords edit; they never type.
      if (key.C)
        OnEditChord(key);
      else if (key.A)
        return true;
      else if (const std::u32string typed = Insertable(DecodeUtf8(key.utf8)); !typed.empty()) {
        Insert(typed);
        RecordEdit(EditKind::Typing, std::move(before));
      }
      break;
    }
  }
  SetDirty(false);
  return true;
}

float ITextEntryControl::TextOrigin(IGraphics& g) {
  const std::string utf8 = GetUtf8();
  const IRECT inner = mRECT.GetInset(kInnerPad);
  IRECT box = inner;
  const float width = g.MeasureText(mText, utf8.c_str(), box);
  if (width <= inner.W()) {
    mScrollX = 0.f;
    return box.L;
  }
  // Too wide to align: scroll so the caret stays inside.
  const float caretX = g.CaretStops(mText, utf8.c_str())[static_cast<size_t>(mCaret)];
  // Moves the scroll no further than the caret needs. With 100 of room, text 250 wide and the
  // caret at 180, a scroll of 0 becomes 80; the next clamp, to 0..150, prevents a gap at either
  // end.
  mScrollX = std::clamp(mScrollX, caretX - inner.W(), caretX);
  mScrollX = std::clamp(mScrollX, 0.f, width - inner.W());
  return inner.L - mScrollX;
}

// Picks the stop nearest to x. With stops 0, 10 and 20, an offset of 14 gives 1; a tie at 15 also
// gives 1, as only a strictly closer stop wins.
int ITextEntryControl::CaretAt(float x) {
  IGraphics* g = GetUI();
  if (!g) return mCaret;
  const std::vector<float> stops = g->CaretStops(mText, GetUtf8().c_str());
  const float rel = x - TextOrigin(*g);
  int best = 0;
  for (size_t i = 1; i < stops.size(); ++i)
    if (std::fabs(stops[i] - rel) < std::fabs(stops[static_cast<size_t>(best)] - rel)) best = static_cast<int>(i);
  return best;
}

void ITextEntryControl::OnMouseDown(float x, float, const IMouseMod& mod) {
  MoveCaret(CaretAt(x), mod.S);
  SetDirty(false);
}

void ITextEntryControl::OnMouseDrag(float x, float, float, float, const IMouseMod&) {
  // Extending keeps the anchor where the press left it, so the selection grows from there.
  MoveCaret(CaretAt(x), true);
  SetDirty(false);
}

void ITextEntryControl::OnMouseDblClick(float, float, const IMouseMod&) {
  SelectAll();
  SetDirty(false);
}

void ITextEntryControl::Draw(IGraphics& g) {
  if (!mEditing) return;
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  g.DrawRect(mText.mTextEntryFGColor.WithOpacity(0.5f), mRECT.GetInset(0.5f));
  const std::string utf8 = GetUtf8();
  const float origin = TextOrigin(g);
  const std::vector<float> stops = g.CaretStops(mText, utf8.c_str());
  const IRECT inner = mRECT.GetInset(kInnerPad);
  IRECT box = inner;
  g.MeasureText(mText, utf8.c_str(), box);
  // The origin already includes the alignment, so the text is drawn from its left end; aligning
  // again could shift it away from the stops.
  const IText style = mText.WithFGColor(mText.mTextEntryFGColor).WithAlign(EAlign::Near);
  const IRECT textBounds(origin, inner.T, origin + stops.back() + 1.f, inner.B);
  g.DrawText(style, utf8.c_str(), textBounds);
  if (mCaret != mAnchor) {
    // The selection in reverse, the entry's paper on its ink: it reads as well as the entry
    // itself, whatever colours the entry was given.
    const IRECT selection(origin + stops[static_cast<size_t>(GetSelectionStart())], box.T,
                          origin + stops[static_cast<size_t>(GetSelectionEnd())], box.B);
    g.FillRect(mText.mTextEntryFGColor, selection);
    g.BeginClip(selection);
    // Uses the same bounds as the first drawing so the glyphs coincide, while the clip limits the
    // swapped colour to the selection.
    g.DrawText(style.WithFGColor(mText.mTextEntryBGColor), utf8.c_str(), textBounds);
    g.EndClip();
  }
  // Centres the one-wide line on a pixel column: 41.3 becomes 41.5, covering 41 to 42 without
  // blurring.
  const float caretX = std::round(origin + stops[static_cast<size_t>(mCaret)]) + 0.5f;
  g.DrawLine(mText.mTextEntryFGColor, caretX, box.T, caretX, box.B, nullptr, 1.f);
}

}  // namespace iplug::igraphics
