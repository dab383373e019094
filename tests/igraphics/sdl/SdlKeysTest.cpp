// SDL key and text events through the window's key translation into an editor: the editing
// chords of the open text entry, the chords that must do nothing, ordinary routing, and the
// entry on SDL's clipboard.
#include "platform/igraphics/sdl/SdlKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/igraphics/controls/ITextEntryControl.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/sdl/SdlClipboard.h"
#include "tests/igraphics/OpenEditor.h"
#include "tests/igraphics/SilentDelegate.h"

using namespace iplug::igraphics;

namespace {

using igraphics_test::SilentDelegate;

// Covers the editor and records the key presses that reach it.
class KeyRecorder : public IControl {
 public:
  // Covers the point 10, 10 at which the fixture sends its keys.
  KeyRecorder() : IControl(IRECT(0, 0, 400, 300)) {}
  bool OnKeyDown(float, float, const IKeyPress& key) override {
    // Joins the modifiers, the key code as a character and the typed text. A plain a becomes "Aa",
    // and the left arrow, whose key code is that of the percent sign, becomes "%".
    keys.push_back(std::string(key.C ? "ctrl+" : "") + (key.S ? "shift+" : "") + static_cast<char>(key.VK) + key.utf8);
    return true;
  }
  void Draw(IGraphics&) override {}

  std::vector<std::string> keys;
};

// One key-down, and the text input the desktop sends with it (null: none).
struct Stroke {
  SDL_Keycode sym;
  uint16_t mod;
  const char* text;
};

class SdlKeysTest : public ::testing::Test {
 protected:
  SdlKeysTest() {
    g = &igraphics_test::OpenEditor(delegate);
    owner = static_cast<KeyRecorder*>(g->AttachControl(new KeyRecorder()));
  }
  ~SdlKeysTest() override { delegate.CloseWindow(); }

  // Plays a stroke in SDL's order, key-down first and text second, through the same input object.
  // That order matters because the translation of the key decides what becomes of its text: the
  // "v" sent along with Ctrl+V must not be typed. Either step may yield no press, and then the
  // editor is not called.
  void Feed(const Stroke& stroke) {
    SDL_Keysym keysym{};
    keysym.sym = stroke.sym;
    keysym.mod = stroke.mod;
    if (const auto press = input.OnKeyDown(keysym)) g->OnKeyDown(10, 10, *press);
    if (!stroke.text) return;
    if (const auto press = input.OnText(stroke.text, stroke.mod)) g->OnKeyDown(10, 10, *press);
  }
  // "0.500" with "500" selected (caret at the end), "123" on the clipboard.
  void OpenEntry() {
    g->CreateTextEntry(*owner, IText(14.f), IRECT(10, 200, 190, 224), "0.500");
    // End puts the caret at 5 and drops any selection; three Shift+Left presses then stretch the
    // selection back to 2. Cases that change nothing therefore expect 2 to 5.
    for (const Stroke& s : {Stroke{SDLK_END, 0, nullptr}, Stroke{SDLK_LEFT, KMOD_LSHIFT, nullptr},
                            Stroke{SDLK_LEFT, KMOD_LSHIFT, nullptr}, Stroke{SDLK_LEFT, KMOD_LSHIFT, nullptr}})
      Feed(s);
    // Written anew for each case, so that a copy or cut in one case cannot leak into the next.
    g->GetClipboard().SetText("123");
  }
  // Dereferences the pointer without a check, so call it only while an entry is open.
  ITextEntryControl& Entry() { return *g->GetTextEntryControl(); }

  SilentDelegate delegate;
  IGraphics* g = nullptr;
  KeyRecorder* owner = nullptr;
  SdlKeyInput input;
};

constexpr uint16_t kCtrl = KMOD_LCTRL;
constexpr uint16_t kCtrlShift = KMOD_LCTRL | KMOD_LSHIFT;
constexpr Stroke kType7{SDLK_7, 0, "7"};
constexpr Stroke kUndo{SDLK_z, kCtrl, nullptr};

TEST_F(SdlKeysTest, ChordsInTheOpenEntry) {
  struct Case {
    const char* what;
    std::vector<Stroke> strokes;
    const char* text;
    // Equal values mean a bare caret with nothing selected.
    int selStart, selEnd;
    const char* clipboard;
  };
  // Each case starts from "0.500" with 2 to 5 selected. Pasting "123" gives "0.123" with the caret
  // at 2 + 3 = 5, and cutting leaves "0." with the caret at 2. Typing 7 and then 8 is taken back
  // by a single undo, which also restores the selection, so a run of typing is one undo step. Lock
  // keys must not change what a chord does, whereas an added Alt, Super or AltGr makes it inert.
  const Case cases[] = {
      {"Ctrl+V pastes over the selection", {{SDLK_v, kCtrl, "v"}}, "0.123", 5, 5, "123"},
      {"right Ctrl+V", {{SDLK_v, KMOD_RCTRL, nullptr}}, "0.123", 5, 5, "123"},
      {"Ctrl+V with Caps Lock", {{SDLK_v, kCtrl | KMOD_CAPS, "V"}}, "0.123", 5, 5, "123"},
      {"Ctrl+V with Num Lock", {{SDLK_v, kCtrl | KMOD_NUM, "v"}}, "0.123", 5, 5, "123"},
      {"Ctrl+V with every lock", {{SDLK_v, kCtrl | KMOD_CAPS | KMOD_NUM | KMOD_SCROLL, "V"}}, "0.123", 5, 5, "123"},
      {"Ctrl+C copies", {{SDLK_c, kCtrl, "c"}}, "0.500", 2, 5, "500"},
      {"Ctrl+C with Caps Lock", {{SDLK_c, kCtrl | KMOD_CAPS, "C"}}, "0.500", 2, 5, "500"},
      {"Ctrl+X cuts", {{SDLK_x, kCtrl, "x"}}, "0.", 2, 2, "500"},
      {"Ctrl+A selects all", {{SDLK_a, kCtrl, "a"}}, "0.500", 0, 5, "123"},
      {"Ctrl+Z undoes the typing", {kType7, {SDLK_8, 0, "8"}, kUndo}, "0.500", 2, 5, "123"},
      {"Ctrl+Z with Num Lock", {kType7, {SDLK_z, kCtrl | KMOD_NUM, nullptr}}, "0.500", 2, 5, "123"},
      {"Ctrl+Shift+Z redoes", {kType7, kUndo, {SDLK_z, kCtrlShift, "Z"}}, "0.7", 3, 3, "123"},
      {"Ctrl+Shift+Z with Caps Lock", {kType7, kUndo, {SDLK_z, kCtrlShift | KMOD_CAPS, "z"}}, "0.7", 3, 3, "123"},
      // inert: nothing edited, nothing typed, the clipboard kept
      {"Ctrl+Alt+V", {{SDLK_v, kCtrl | KMOD_LALT, "v"}}, "0.500", 2, 5, "123"},
      {"Super+V", {{SDLK_v, KMOD_LGUI, "v"}}, "0.500", 2, 5, "123"},
      {"Ctrl+Super+V", {{SDLK_v, kCtrl | KMOD_LGUI, "v"}}, "0.500", 2, 5, "123"},
      {"Ctrl+Shift+V", {{SDLK_v, kCtrlShift, "V"}}, "0.500", 2, 5, "123"},
      {"Ctrl+AltGr+V", {{SDLK_v, kCtrl | KMOD_MODE, "v"}}, "0.500", 2, 5, "123"},
      {"Ctrl+Shift+C", {{SDLK_c, kCtrlShift, "C"}}, "0.500", 2, 5, "123"},
      {"Ctrl+Shift+A", {{SDLK_a, kCtrlShift, "A"}}, "0.500", 2, 5, "123"},
      {"Ctrl+Alt+Z", {kType7, {SDLK_z, kCtrl | KMOD_LALT, "z"}}, "0.7", 3, 3, "123"},
      {"Super+Z", {kType7, {SDLK_z, KMOD_LGUI, "z"}}, "0.7", 3, 3, "123"},
      {"another Ctrl letter", {{SDLK_q, kCtrl, "q"}}, "0.500", 2, 5, "123"},
      // typing
      {"a plain letter types", {{SDLK_v, 0, "v"}}, "0.v", 3, 3, "123"},
      {"text after a chord that sent none is typed",
       {{SDLK_v, kCtrl, nullptr}, {SDLK_v, 0, "v"}},
       "0.123v",
       6,
       6,
       "123"},
      {"a full stop types, never deletes", {{SDLK_PERIOD, 0, "."}}, "0..", 3, 3, "123"},
      {"AltGr types its character", {{SDLK_q, KMOD_MODE, "@"}}, "0.@", 3, 3, "123"},
  };
  for (const Case& c : cases) {
    OpenEntry();
    for (const Stroke& s : c.strokes) Feed(s);
    // Stops the test here if a stroke closed the entry, since the checks below dereference it.
    ASSERT_TRUE(g->IsInTextEntry()) << c.what;
    EXPECT_EQ(Entry().GetUtf8(), c.text) << c.what;
    EXPECT_EQ(Entry().GetSelectionStart(), c.selStart) << c.what;
    EXPECT_EQ(Entry().GetSelectionEnd(), c.selEnd) << c.what;
    EXPECT_EQ(g->GetClipboard().GetText(), c.clipboard) << c.what;
    // Closes the entry without accepting the edit, so the next case opens a new one with its own
    // undo history.
    Entry().Cancel();
  }
  EXPECT_TRUE(owner->keys.empty()) << "an open entry takes every key";
}

TEST_F(SdlKeysTest, WithoutAnEntryKeysReachTheControlUnderThePointer) {
  g->GetClipboard().SetText("123");
  for (const Stroke& s :
       {Stroke{SDLK_c, kCtrl, "c"}, Stroke{SDLK_c, kCtrl | KMOD_CAPS, "C"}, Stroke{SDLK_v, KMOD_LGUI, "v"},
        Stroke{SDLK_LEFT, 0, nullptr}, Stroke{SDLK_z, kCtrlShift, "Z"}, Stroke{SDLK_a, 0, "a"}})
    Feed(s);
  // Six strokes leave five entries, because Super+V produces no press. Ctrl chords arrive without
  // their text, and the plain a arrives as one press that carries both key code and text, not as
  // two.
  EXPECT_EQ(owner->keys, (std::vector<std::string>{"ctrl+C", "ctrl+C", "%", "ctrl+shift+Z", "Aa"}));
  EXPECT_EQ(g->GetClipboard().GetText(), "123");
  EXPECT_FALSE(g->IsInTextEntry());
}

TEST_F(SdlKeysTest, EntryCopiesToAndPastesFromTheSdlClipboard) {
  // SDL's headless video driver keeps a clipboard of its own, through the same calls.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // The clipboard calls below need the video subsystem, so a failure ends the test at once.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  OpenEntry();
  // Swapped in after OpenEntry, which writes "123" to whichever clipboard the editor holds at that
  // moment.
  g->SetClipboard(std::make_unique<SdlClipboard>());
  Feed({SDLK_c, kCtrl, nullptr});
  char* copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "500");
  // SDL hands the caller a copy of the text, which must be released with SDL_free.
  SDL_free(copied);

  // Holds a two-byte character and a line break. The paste replaces the selected "500" and takes
  // only the first line, so the accented letter survives whole and the 2 is left out.
  SDL_SetClipboardText("caf\xC3\xA9\n2");
  Feed({SDLK_v, kCtrl, nullptr});
  EXPECT_EQ(Entry().GetUtf8(), "0.caf\xC3\xA9");
  Feed({SDLK_a, kCtrl, nullptr});
  Feed({SDLK_x, kCtrl, nullptr});
  EXPECT_EQ(g->GetClipboard().GetText(), "0.caf\xC3\xA9");
  EXPECT_EQ(Entry().GetUtf8(), "");
  // Removes the SDL clipboard from the editor before the subsystem it relies on is shut down.
  g->SetClipboard(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
