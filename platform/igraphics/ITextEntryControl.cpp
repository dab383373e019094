/*
 * Runs a one-line text editor laid over a control that wants a value typed in. Begin loads the
 * text and shows the field, keys and mouse edit it, and Commit or Cancel hides it again. The text
 * is held as code points, and mCaret and mAnchor are positions between them; the selection lies
 * between the two and is empty when they are equal. Drawing and mouse hits both go through
 * TextOrigin, so a click lands on the character that is seen there even when long text is
 * scrolled.
 */
#include "platform/igraphics/ITextEntryControl.h"

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/Utf8.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{
namespace
{

constexpr float kInnerPad = 3.f;
constexpr IColor kSelection(255, 150, 185, 235);

} // namespace

ITextEntryControl::ITextEntryControl() : IControl(IRECT())
{
  Hide(true);
}

void ITextEntryControl::Begin(IControl& owner, const IText& text, const IRECT& bounds, const std::string& initial,
                              int valIdx)
{
  // Only the pointer is kept, so the owner must live until Commit or Cancel. A Begin during a
  // running edit replaces it without committing the earlier text.
  mOwner = &owner;
  mValIdx = valIdx;
  mChars = DecodeUtf8(initial);
  mCaret = static_cast<int>(mChars.size());
  mAnchor = 0; // all selected: typing replaces the old value
  mScrollX = 0.f;
  mEditing = true;
  SetText(text);
  SetTargetAndDrawRECTs(bounds);
  Hide(false);
}

void ITextEntryControl::Commit()
{
  if (!mEditing)
    return;
  // Owner, text and index are copied first because Cancel clears mOwner. Closing before the
  // callback also means that an entry the callback might begin is not closed again here.
  IControl* owner = mOwner;
  const std::string text = GetUtf8();
  const int valIdx = mValIdx;
  Cancel();
  if (GetUI())
    GetUI()->TextEntryCommitted(owner, text, valIdx);
}

void ITextEntryControl::Cancel()
{
  mEditing = false;
  mOwner = nullptr;
  Hide(true);
}

std::string ITextEntryControl::GetUtf8() const
{
  return EncodeUtf8(mChars);
}

std::u16string ITextEntryControl::Utf16() const
{
  std::u16string out;
  for (char32_t cp : mChars)
  {
    // Code points above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
    // which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000)
    {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
    else
      out.push_back(static_cast<char16_t>(cp));
  }
  return out;
}

int ITextEntryControl::GetLength() const
{
  // Counts UTF-16 units, not code points: a character that needs a surrogate pair counts as two
  // here but as one step for mCaret.
  return static_cast<int>(Utf16().size());
}

char16_t ITextEntryControl::GetChar(int index) const
{
  const std::u16string units = Utf16();
  return index >= 0 && index < static_cast<int>(units.size()) ? units[static_cast<size_t>(index)] : u'\0';
}

void ITextEntryControl::Insert(const std::u32string& text)
{
  DeleteSelection();
  mChars.insert(static_cast<size_t>(mCaret), text);
  mCaret += static_cast<int>(text.size());
  mAnchor = mCaret;
}

void ITextEntryControl::DeleteSelection()
{
  // Both ends are read before the erase, and caret and anchor then meet at the start, so neither
  // can point past the shortened text. With nothing selected this changes nothing.
  const int start = GetSelectionStart(), end = GetSelectionEnd();
  mChars.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  mCaret = mAnchor = start;
}

void ITextEntryControl::MoveCaret(int to, bool extend)
{
  mCaret = std::clamp(to, 0, static_cast<int>(mChars.size()));
  if (!extend)
    mAnchor = mCaret;
}

bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!mEditing)
    return false;
  const bool selection = mCaret != mAnchor;
  const int end = static_cast<int>(mChars.size());
  switch (key.VK)
  {
  case kVK_RETURN: Commit(); return true;
  case kVK_ESCAPE: Cancel(); SetDirty(false); return true;
  case kVK_BACK:
    // Without a selection, the character before the caret is selected first, so one deletion path
    // serves both cases. At the start of the text nothing is removed.
    if (!selection && mCaret > 0)
      mAnchor = mCaret - 1;
    DeleteSelection();
    break;
  case kVK_DELETE:
    if (!selection && mCaret < end)
      mAnchor = mCaret + 1;
    DeleteSelection();
    break;
  case kVK_LEFT:
    // A plain arrow key collapses a selection to its near edge instead of stepping from the caret;
    // with Shift the caret moves and the anchor stays.
    MoveCaret(selection && !key.S ? GetSelectionStart() : mCaret - 1, key.S);
    break;
  case kVK_RIGHT:
    MoveCaret(selection && !key.S ? GetSelectionEnd() : mCaret + 1, key.S);
    break;
  case kVK_HOME: MoveCaret(0, key.S); break;
  case kVK_END: MoveCaret(end, key.S); break;
  default:
  {
    if (key.C || key.A)
      return true; // editing shortcuts belong to the window view
    std::u32string typed = DecodeUtf8(key.utf8);
    std::erase_if(typed, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    // Insert removes the selection first, so a key that yields no printable text must not reach
    // it.
    if (!typed.empty())
      Insert(typed);
    break;
  }
  }
  SetDirty(false);
  return true;
}

float ITextEntryControl::TextOrigin(IGraphics& g)
{
  const std::string utf8 = GetUtf8();
  const IRECT inner = mRECT.GetInset(kInnerPad);
  IRECT box = inner;
  const float width = g.MeasureText(mText, utf8.c_str(), box);
  if (width <= inner.W())
  {
    mScrollX = 0.f;
    return box.L;
  }
  // Too wide to align: scroll so the caret stays inside.
  const float caretX = g.CaretStops(mText, utf8.c_str())[static_cast<size_t>(mCaret)];
  // Scrolls only as far as needed: with 100 points of room, text 250 wide and the caret at 180, a
  // scroll of 0 becomes 80, which puts the caret at the right edge.
  mScrollX = std::clamp(mScrollX, caretX - inner.W(), caretX);
  mScrollX = std::clamp(mScrollX, 0.f, width - inner.W());
  return inner.L - mScrollX;
}

int ITextEntryControl::CaretAt(float x)
{
  IGraphics* g = GetUI();
  if (!g)
    return mCaret;
  const std::vector<float> stops = g->CaretStops(mText, GetUtf8().c_str());
  const float rel = x - TextOrigin(*g);
  int best = 0;
  // The nearest stop wins; at equal distance the strict comparison keeps the earlier one.
  for (size_t i = 1; i < stops.size(); ++i)
    if (std::fabs(stops[i] - rel) < std::fabs(stops[static_cast<size_t>(best)] - rel))
      best = static_cast<int>(i);
  return best;
}

void ITextEntryControl::OnMouseDown(float x, float, const IMouseMod& mod)
{
  MoveCaret(CaretAt(x), mod.S);
  SetDirty(false);
}

void ITextEntryControl::OnMouseDrag(float x, float, float, float, const IMouseMod&)
{
  // The anchor stays where the mouse press left it, so dragging stretches the selection from
  // there.
  MoveCaret(CaretAt(x), true);
  SetDirty(false);
}

void ITextEntryControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  mAnchor = 0;
  mCaret = static_cast<int>(mChars.size());
  SetDirty(false);
}

void ITextEntryControl::Draw(IGraphics& g)
{
  if (!mEditing)
    return;
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  g.DrawRect(mText.mTextEntryFGColor.WithOpacity(0.5f), mRECT.GetInset(0.5f));
  const std::string utf8 = GetUtf8();
  const float origin = TextOrigin(g);
  const std::vector<float> stops = g.CaretStops(mText, utf8.c_str());
  const IRECT inner = mRECT.GetInset(kInnerPad);
  IRECT box = inner;
  g.MeasureText(mText, utf8.c_str(), box);
  if (mCaret != mAnchor)
  {
    const float l = origin + stops[static_cast<size_t>(GetSelectionStart())];
    const float r = origin + stops[static_cast<size_t>(GetSelectionEnd())];
    g.FillRect(kSelection, IRECT(l, box.T, r, box.B));
  }
  // The origin already includes alignment and scroll, so the text is drawn from its near edge;
  // aligning it again would separate it from the caret stops.
  IText style = mText.WithFGColor(mText.mTextEntryFGColor).WithAlign(EAlign::Near);
  g.DrawText(style, utf8.c_str(), IRECT(origin, inner.T, origin + stops.back() + 1.f, inner.B));
  const float caretX = std::round(origin + stops[static_cast<size_t>(mCaret)]) + 0.5f;
  g.DrawLine(mText.mTextEntryFGColor, caretX, box.T, caretX, box.B, nullptr, 1.f);
}

} // namespace iplug::igraphics
