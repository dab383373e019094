// The drawn one-line text entry: editing keys, commit and cancel, and typed values.
#include "UiFixture.h"
#include "platform/igraphics/controls/ITextEntryControl.h"

using namespace igraphics_test;

class TextEntryTest : public UiTest {
 public:
  TextEntryTest() {
    // The entry must be attached before a test calls Entry(), which dereferences the editor's
    // pointer to it.
    g.AttachTextEntryControl();
    // The owner ends at y = 100 and Open places the entry from y = 200, so a click on the owner is
    // always outside the entry.
    owner = Probe(IRECT(0, 0, 100, 100), kLevel, "owner");
  }
  void Open(const char* initial) { g.CreateTextEntry(*owner, IText(14.f), IRECT(10, 200, 190, 224), initial); }
  ITextEntryControl& Entry() { return *g.GetTextEntryControl(); }
  // Type sends text with no key code, and Press sends a key code with no text, so each test
  // exercises one path at a time.
  void Type(const char* text) { g.OnKeyDown(0, 0, IKeyPress(kVK_NONE, text)); }
  void Press(int vk, bool shift = false) { g.OnKeyDown(0, 0, IKeyPress(vk, "", shift)); }
  // A letter's key code equals its capital ASCII character, so callers must pass capitals such as
  // 'V'.
  void Chord(char letter, bool shift = false) { g.OnKeyDown(0, 0, IKeyPress(letter, "", shift, true)); }

  ProbeControl* owner = nullptr;
};

TEST_F(TextEntryTest, EditingKeys) {
  struct Case {
    const char* what;
    std::function<void(TextEntryTest&)> keys;
    const char* text;
    int caret;
  };
  // Each case starts from "0.500" with all five characters selected. A case that doesn't begin by
  // replacing the text must first move the caret to drop that selection.
  const Case cases[] = {
      {"typing replaces the selected initial text", [](TextEntryTest& t) { t.Type("42"); }, "42", 2},
      {"End then typing appends",
       [](TextEntryTest& t) {
         t.Press(kVK_END);
         t.Type("9");
       },
       "0.5009", 6},
      {"Backspace at the end",
       [](TextEntryTest& t) {
         t.Press(kVK_END);
         t.Press(kVK_BACK);
       },
       "0.50", 4},
      {"Home then Delete",
       [](TextEntryTest& t) {
         t.Press(kVK_HOME);
         t.Press(kVK_DELETE);
       },
       ".500", 0},
      {"Left collapses the selection to its start",
       [](TextEntryTest& t) {
         // With a selection, Left goes to its start and does not step back from its end, so "x"
         // lands at position 0.
         t.Press(kVK_LEFT);
         t.Type("x");
       },
       "x0.500", 1},
      {"Right then Left moves one",
       [](TextEntryTest& t) {
         // The caret goes 0, 1, 2 and back to 1, so "-" is inserted after the first "0" and the
         // caret ends at 2.
         t.Press(kVK_HOME);
         t.Press(kVK_RIGHT);
         t.Press(kVK_RIGHT);
         t.Press(kVK_LEFT);
         t.Type("-");
       },
       "0-.500", 2},
      {"Shift+Left selects, Backspace removes it",
       [](TextEntryTest& t) {
         t.Press(kVK_END);
         // Two steps back from 5 select positions 3 to 5, the last "00". Backspace then removes
         // the selection as a whole and leaves the caret at 3.
         t.Press(kVK_LEFT, true);
         t.Press(kVK_LEFT, true);
         t.Press(kVK_BACK);
       },
       "0.5", 3},
      {"Backspace at the start does nothing",
       [](TextEntryTest& t) {
         t.Press(kVK_HOME);
         t.Press(kVK_BACK);
       },
       "0.500", 0},
      {"Delete at the end does nothing",
       [](TextEntryTest& t) {
         t.Press(kVK_END);
         t.Press(kVK_DELETE);
       },
       "0.500", 5},
      {"control characters are not inserted",
       [](TextEntryTest& t) {
         t.Press(kVK_END);
         t.Type("\t\x7f");
       },
       "0.500", 5},
      {"Ctrl shortcuts type nothing", [](TextEntryTest& t) { t.g.OnKeyDown(0, 0, IKeyPress('V', "v", false, true)); },
       "0.500", 5},
      {"multi-byte text counts as one character",
       [](TextEntryTest& t) {
         // Five bytes but three characters. Left moves the caret from 3 to 2 and Backspace removes
         // the "t", leaving two accented letters with the caret between them.
         t.Type("\xC3\xA9t\xC3\xA9");
         t.Press(kVK_LEFT);
         t.Press(kVK_BACK);
       },
       "\xC3\xA9\xC3\xA9", 1},
  };
  for (const Case& c : cases) {
    Open("0.500");
    c.keys(*this);
    EXPECT_EQ(Entry().GetUtf8(), c.text) << c.what;
    EXPECT_EQ(Entry().GetCaret(), c.caret) << c.what;
    EXPECT_TRUE(g.IsInTextEntry()) << c.what;
    // Cancelling sends nothing, so the count of sends checked after the loop stays at 0 across all
    // cases.
    Entry().Cancel();
  }
  EXPECT_EQ(delegate.sends, 0);
}

TEST_F(TextEntryTest, EnterCommitsAValueThroughTheOwner) {
  Open("0.500");
  Type("0.25");
  Press(kVK_RETURN);
  EXPECT_FALSE(g.IsInTextEntry());
  EXPECT_TRUE(Entry().IsHidden());
  EXPECT_DOUBLE_EQ(owner->GetValue(), 0.25);
  EXPECT_EQ(delegate.sends, 1);
  // A typed value is sent once, with no begin of a gesture as a drag would have.
  EXPECT_EQ(delegate.begins, 0);
  EXPECT_EQ(events.back(), "owner text 0.25");
}

TEST_F(TextEntryTest, EscapeCancelsAndOutsideClickCommits) {
  Open("0.500");
  Type("0.9");
  Press(kVK_ESCAPE);
  EXPECT_FALSE(g.IsInTextEntry());
  // The owner isn't told about a cancelled entry at all.
  EXPECT_TRUE(events.empty());

  Open("0.500");
  Type("0.75");
  Click(50, 50);  // on the owner, outside the entry
  EXPECT_DOUBLE_EQ(owner->GetValue(), 0.75);
  EXPECT_EQ(events, std::vector<std::string>{"owner text 0.75"}) << "the committing click is not passed on";
}

TEST_F(TextEntryTest, TextThatIsNotAValueChangesNothing) {
  // The inputs cover different failures: no number, nothing at all, a number too large for a
  // double, a word that number parsers may accept, and a number followed by a unit this parameter
  // doesn't take.
  for (const char* typed : {"abc", "", "1e999", "nan", "0.3 kHz"}) {
    Open("0.500");
    Type(typed);
    // Typing an empty string leaves the initial text selected, so Backspace is needed to make the
    // entry truly empty before the commit.
    if (!*typed) Press(kVK_BACK);
    Press(kVK_RETURN);
    EXPECT_EQ(owner->GetValue(), 0.0) << typed;
  }
  EXPECT_EQ(delegate.sends, 0);
}

TEST_F(TextEntryTest, PromptOpensTheEntryWithThePlainValue) {
  ProbeControl* cutoff = Probe(IRECT(100, 0, 200, 100), kCutoff, "cutoff");
  // Prompting starts disabled on these controls, so without this line no entry would open.
  cutoff->SetDisablePrompt(false);
  delegate.GetParam(kCutoff)->Set(1200.0);
  g.PromptUserInput(*cutoff, IRECT(100, 100, 200, 120));
  ASSERT_TRUE(g.IsInTextEntry());
  // The entry offers the number without its unit, yet typing the unit back, as in "440 Hz" below,
  // is accepted.
  EXPECT_EQ(Entry().GetUtf8(), "1200.00");
  EXPECT_EQ(Entry().GetRECT(), IRECT(100, 100, 200, 120));
  Type("440 Hz");
  Press(kVK_RETURN);
  EXPECT_NEAR(delegate.GetParam(kCutoff)->Value(), 440.0, 1e-6);
}

TEST_F(TextEntryTest, TextIsReadAsUtf16Units) {
  // The literal is split because a hex escape takes in every hex digit after it: "\x80b" would be
  // read as one escape and lose the letter.
  Open(
      "a\xF0\x9F\x98\x80"
      "b");  // a, U+1F600, b
  // U+1F600 needs two UTF-16 units. Less 0x10000 it is 0xF600, whose top ten bits give 0xD800 +
  // 0x3D = 0xD83D and low ten bits 0xDC00 + 0x200 = 0xDE00.
  ASSERT_EQ(Entry().GetLength(), 4);
  EXPECT_EQ(Entry().GetChar(0), u'a');
  EXPECT_EQ(Entry().GetChar(1), 0xD83D);
  EXPECT_EQ(Entry().GetChar(2), 0xDE00);
  EXPECT_EQ(Entry().GetChar(3), u'b');
  // Reading at the length gives 0 and not an error, like a terminator.
  EXPECT_EQ(Entry().GetChar(4), 0);
}

TEST_F(TextEntryTest, ClickInsidePlacesTheCaretAndDragSelects) {
  Open("0.500");
  const IRECT r = Entry().GetRECT();
  g.OnMouseDown(r.L + 4.f, r.MH(), IMouseMod(true));
  g.OnMouseUp(r.L + 4.f, r.MH(), IMouseMod(true));
  EXPECT_EQ(Entry().GetCaret(), 0);
  g.OnMouseDown(r.L + 4.f, r.MH(), IMouseMod(true));
  // The press fixes one end of the selection at 0 and the drag to the far right carries the other
  // end past the last character, to 5.
  g.OnMouseDrag(r.R - 2.f, r.MH(), IMouseMod(true));
  g.OnMouseUp(r.R - 2.f, r.MH(), IMouseMod(true));
  EXPECT_EQ(Entry().GetSelectionStart(), 0);
  EXPECT_EQ(Entry().GetSelectionEnd(), 5);
  EXPECT_TRUE(g.IsInTextEntry());
  EXPECT_TRUE(events.empty());
}

TEST_F(TextEntryTest, EntryIsDrawnWithItsColoursAndTheSelectionInReverse) {
  Open("0.500");
  const IRECT r = Entry().GetRECT();
  // Pixels wholly of the entry's ink: its text alone, or the text's box when selected.
  const auto countInkPixels = [&] {
    // Each count draws afresh, because the key press between the two counts changes the selection
    // but not yet the pixels.
    g.Draw();
    int n = 0;
    // The margin of 2 pixels keeps the entry's edges out of the count. The zero tolerance inside
    // the loop leaves out the blended pixels around the glyphs.
    for (int y = static_cast<int>(r.T) + 2; y < static_cast<int>(r.B) - 2; ++y)
      for (int x = static_cast<int>(r.L) + 2; x < static_cast<int>(r.R) - 2; ++x)
        n += Near(PixelAt(CanvasOf(g).GetSurface(), x, y), 255, 0, 0, 0, 0);
    return n;
  };
  const int selected = countInkPixels();
  Press(kVK_END);
  const int unselected = countInkPixels();
  EXPECT_GT(selected, 100) << "the selected initial text is highlighted in the entry's ink";
  // Selected text is drawn as a box of ink with light glyphs, so it must hold far more pure ink
  // than the glyphs and caret alone.
  EXPECT_GT(selected, 3 * unselected);
  EXPECT_TRUE(Near(PixelAt(CanvasOf(g).GetSurface(), static_cast<int>(r.R) - 3, static_cast<int>(r.MH())), 255, 255,
                   255, 255, 0))
      << "the entry background";
}

TEST_F(TextEntryTest, UndoAndRedoStepThroughTheEdits) {
  g.GetClipboard().SetText("ab");
  Open("0.500");
  // The first character replaces the selected "0.500", so the steps leave "123", then "1", then
  // "91", then "91ab". Undo walks back through these.
  Type("1");
  Type("2");
  Type("3");  // one step
  Press(kVK_BACK);
  Press(kVK_BACK);  // one step
  Press(kVK_HOME);
  Type("9");  // the caret moved: a new step
  Press(kVK_RIGHT);
  Chord('V');
  ASSERT_EQ(Entry().GetUtf8(), "91ab");

  // The fifth undo finds no step left and must change nothing. The redo loop repeats its last text
  // for the same reason.
  for (const char* expected : {"91", "1", "123", "0.500", "0.500"}) {
    Chord('Z');
    EXPECT_EQ(Entry().GetUtf8(), expected) << "undo";
  }
  EXPECT_EQ(Entry().GetSelectionStart(), 0) << "the selection before the first edit is back";
  EXPECT_EQ(Entry().GetSelectionEnd(), 5);
  for (const char* expected : {"123", "1", "91", "91ab", "91ab"}) {
    Chord('Z', true);
    EXPECT_EQ(Entry().GetUtf8(), expected) << "redo";
  }
  EXPECT_EQ(Entry().GetCaret(), 4);

  // Undo takes "91ab" back to "91" with one step waiting to be redone. Typing "x" discards that
  // step, so the redo leaves "91x" alone.
  Chord('Z');
  Type("x");
  Chord('Z', true);
  EXPECT_EQ(Entry().GetUtf8(), "91x") << "a new edit ends the redo steps";
  Chord('Z');
  EXPECT_EQ(Entry().GetUtf8(), "91");
  EXPECT_EQ(delegate.sends, 0);
}

TEST_F(TextEntryTest, UndoHistoryIsBoundedAndEndsWithTheEntry) {
  g.GetClipboard().SetText("a");
  Open("0.500");
  // Each paste is a step of its own, unlike typed characters. After 150 pastes there are 150
  // letters, and undoing the 100 steps kept leaves 50; the other 100 undos do nothing.
  for (int i = 0; i < 150; ++i) Chord('V');
  for (int i = 0; i < 200; ++i) Chord('Z');
  EXPECT_EQ(Entry().GetUtf8(), std::string(50, 'a')) << "the latest 100 steps are kept";

  Entry().Cancel();
  Open("0.500");
  Chord('Z');
  Chord('Z', true);
  EXPECT_EQ(Entry().GetUtf8(), "0.500") << "a new entry has no history";
}

TEST_F(TextEntryTest, PasteTakesOneLineOfText) {
  struct Case {
    const char* clipboard;
    const char* text;
  };
  // Pasting stops at the first line break and drops control characters before it. When that leaves
  // nothing, as with "\n5", the selected text stays instead of being deleted.
  const Case cases[] = {
      {"440", "440"},
      {"440\n880", "440"},
      {"12\r\n", "12"},
      {"\t4\t2\x7f", "42"},
      {"\xC3\xA9\xE2\x80\xA8x", "\xC3\xA9"},  // stops at U+2028
      {"\xFF", "\xEF\xBF\xBD"},               // malformed bytes arrive as U+FFFD
      {"", "0.500"},
      {"\n5", "0.500"},
  };
  for (const Case& c : cases) {
    g.GetClipboard().SetText(c.clipboard);
    Open("0.500");
    Chord('V');
    EXPECT_EQ(Entry().GetUtf8(), c.text) << c.clipboard;
    // A paste that changed the text is undone in one step. Where nothing was pasted, there is no
    // step and the text is already the original.
    Chord('Z');
    EXPECT_EQ(Entry().GetUtf8(), "0.500") << c.clipboard;
    Entry().Cancel();
  }
}

TEST_F(TextEntryTest, CopyCutAndPasteGoThroughTheInstalledClipboard) {
  class SharedClipboard : public IClipboard {
   public:
    explicit SharedClipboard(std::string& store) : mStore(store) {}
    std::string GetText() override { return mStore; }
    void SetText(const std::string& utf8) override { mStore = utf8; }

   private:
    std::string& mStore;
  };
  // The clipboard only refers to this string, so the test can inspect it after handing the
  // clipboard over. The string must outlive every use of that clipboard.
  std::string desktop = "untouched";
  g.SetClipboard(std::make_unique<SharedClipboard>(desktop));

  Open("0.500");
  Press(kVK_END);
  Chord('C');
  // Cutting or copying without a selection must leave the clipboard as it was, not overwrite it
  // with empty text.
  Chord('X');
  EXPECT_EQ(desktop, "untouched") << "no selection: nothing copied or cut";
  Press(kVK_LEFT, true);
  Press(kVK_LEFT, true);
  Chord('X');
  EXPECT_EQ(desktop, "00");
  EXPECT_EQ(Entry().GetUtf8(), "0.5");
  Chord('A');
  Chord('C');
  EXPECT_EQ(desktop, "0.5");
  Press(kVK_END);
  Chord('V');
  // End drops the selection made by Ctrl+A, so the paste is added after "0.5" and does not replace
  // it.
  EXPECT_EQ(Entry().GetUtf8(), "0.50.5");

  // Null doesn't leave the editor without a clipboard. An empty one takes over, receives the next
  // copy, and the earlier store keeps "0.5".
  g.SetClipboard(nullptr);
  EXPECT_EQ(g.GetClipboard().GetText(), "");
  Chord('A');
  Chord('C');
  EXPECT_EQ(g.GetClipboard().GetText(), "0.50.5");
  EXPECT_EQ(desktop, "0.5");
}
