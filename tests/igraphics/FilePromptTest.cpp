// The drawn file prompt run in a nested loop: its answers, its modality, and what it draws.
#include "FakeClock.h"
#include "UiFixture.h"
#include "platform/igraphics/controls/ITextEntryControl.h"
#include "platform/igraphics/overlays/FilePromptOverlay.h"

#include <functional>

#include "tests/support/FileSystemKit.h"

using namespace igraphics_test;

namespace {

const std::string kFolder = "/home/user/Presets";

}  // namespace

// Drives the prompt from inside its own blocking call. Script installs the steps, Ask starts the
// prompt and returns only when the loop has ended, and in between the steps act on the open
// prompt.
class FilePromptTest : public UiTest {
 public:
  using Step = std::function<void(FilePromptTest&)>;

  // Stands in for the window's nested loop: every pass draws a frame, as the frame timer does,
  // then injects the next step's input through the context's own handlers. A script that runs
  // out with the prompt still open ends the loop, as a quit request does.
  void Script(std::vector<Step> steps) {
    // The steps are copied into the loop, so the caller's vector may go away. The loop stays
    // installed until the next Script call, and each prompt that runs it starts again from the
    // first step.
    g.SetModalLoop([this, steps](const std::function<bool()>& finished) {
      ++loopsRun;
      for (const Step& step : steps) {
        // Checked before each step, so once the prompt is answered the remaining steps don't run
        // and can't send input to the editor underneath.
        if (finished()) return;
        g.DrawIfDirty();
        step(*this);
      }
    });
  }

  // PromptForFile writes its answer over the name it was given. The name is a copy here, so
  // callers may pass literals and read the answer from the return value, empty when cancelled.
  std::string Ask(EFileAction action, std::string name) { return AskIn(kFolder, action, std::move(name)); }
  std::string AskIn(std::string folder, EFileAction action, std::string name) {
    g.PromptForFile(name, folder, action, "tlpreset");
    return name;
  }

  FilePromptOverlay& Prompt() { return g.GetFilePrompt(); }
  // The path field is the context's own text entry, so call this from a step, while the prompt is
  // open.
  std::string Field() { return g.GetTextEntryControl()->GetUtf8(); }
  // The whole string travels as the text of one key press with no key code, so it arrives as a
  // single insertion.
  void Type(const std::string& text) { g.OnKeyDown(0, 0, IKeyPress(kVK_NONE, text)); }
  void Press(int vk) { g.OnKeyDown(0, 0, IKeyPress(vk)); }
  void ClickAt(const IRECT& r) { Click(r.MW(), r.MH()); }

  int loopsRun = 0;
};

// Each case runs one prompt from proposal to answer. The field starts with folder and name, so
// "Mine" typed over "Bright.tlpreset" becomes a full path in the start folder.
TEST_F(FilePromptTest, AnswersAFullPathAndAddsTheExtensionOnlyWhenSaving) {
  struct Case {
    const char* what;
    EFileAction action;
    const char* proposed;
    std::vector<Step> steps;
    std::string expected;
  };
  const auto enter = [](FilePromptTest& t) { t.Press(kVK_RETURN); };
  const auto ok = [](FilePromptTest& t) { t.ClickAt(t.Prompt().GetOKRect()); };
  const auto typeMine = [](FilePromptTest& t) { t.Type("Mine"); };
  // A double click in the field selects the entire path, folder included, so the next typed text
  // replaces all of it. The release ends the press before the following step.
  const auto selectAll = [](FilePromptTest& t) {
    const IRECT field = t.Prompt().GetFieldRect();
    t.g.OnMouseDblClick(field.MW(), field.MH(), IMouseMod(true));
    t.g.OnMouseUp(field.MW(), field.MH(), IMouseMod(true));
  };
  const Case cases[] = {
      {"a typed name replaces the proposed one",
       EFileAction::Save,
       "Bright.tlpreset",
       {typeMine, enter},
       kFolder + "/Mine.tlpreset"},
      {"the proposal as it stands is not doubled",
       EFileAction::Save,
       "Bright.tlpreset",
       {enter},
       kFolder + "/Bright.tlpreset"},
      {"a proposal without the extension gets it", EFileAction::Save, "Bright", {enter}, kFolder + "/Bright.tlpreset"},
      {"OK answers like Enter",
       EFileAction::Save,
       "Edited- CREAM.tlpreset",
       {typeMine, ok},
       kFolder + "/Mine.tlpreset"},
      {"a whole path typed over everything",
       EFileAction::Save,
       "Bright.tlpreset",
       {selectAll, [](FilePromptTest& t) { t.Type("/tmp/else"); }, enter},
       "/tmp/else.tlpreset"},
      {"Ctrl+A and Ctrl+V paste a whole path",
       EFileAction::Open,
       "",
       {[](FilePromptTest& t) {
          // The paste reads the context's clipboard, so the text has to be put there before the
          // keys are sent.
          t.g.GetClipboard().SetText("/mnt/shared/Pad.tlpreset");
          // The last flag is Ctrl. Selecting all first makes the paste replace the start folder
          // instead of landing after it.
          t.g.OnKeyDown(0, 0, IKeyPress('A', "", false, true));
          t.g.OnKeyDown(0, 0, IKeyPress('V', "", false, true));
        },
        enter},
       "/mnt/shared/Pad.tlpreset"},
      {"a bare name lands in the start folder",
       EFileAction::Save,
       "Bright.tlpreset",
       {selectAll, typeMine, enter},
       kFolder + "/Mine.tlpreset"},
      {"open mode answers the typed path",
       EFileAction::Open,
       "",
       {[](FilePromptTest& t) { t.Type("Old.tlpreset"); }, enter},
       kFolder + "/Old.tlpreset"},
      {"open mode adds no extension",
       EFileAction::Open,
       "",
       {[](FilePromptTest& t) { t.Type("notes.txt"); }, enter},
       kFolder + "/notes.txt"},
      {"a folder is no answer: Enter keeps the prompt open",
       EFileAction::Open,
       "",
       {enter, [](FilePromptTest& t) { t.Type("Old.tlpreset"); }, enter},
       kFolder + "/Old.tlpreset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.steps);
    EXPECT_EQ(Ask(c.action, c.proposed), c.expected);
    // The cases share one context, so a prompt or text entry left open here would take the next
    // case's input.
    EXPECT_FALSE(g.IsFilePromptOpen());
    EXPECT_FALSE(g.IsInTextEntry());
  }
}

TEST_F(FilePromptTest, StartsWithTheFolderAndTheProposedName) {
  std::string field, title;
  // Field and title are read while the prompt is up, then Escape closes it. One script serves both
  // calls because every prompt runs the loop afresh.
  const Step look = [&](FilePromptTest& t) {
    field = t.Field();
    title = t.Prompt().GetTitle();
    t.Press(kVK_ESCAPE);
  };
  Script({look});
  Ask(EFileAction::Save, "Bright.tlpreset");
  EXPECT_EQ(field, kFolder + "/Bright.tlpreset");
  EXPECT_EQ(title, "Save file");
  Ask(EFileAction::Open, "");
  // With nothing proposed, the field ends in the folder's slash, so a typed name completes the
  // path at once.
  EXPECT_EQ(field, kFolder + "/");
  EXPECT_EQ(title, "Open file");
}

// Text is typed before each way out, so an empty answer shows that the edit was discarded and not
// merely that nothing had been entered.
TEST_F(FilePromptTest, CancelsOnEscapeCancelAClickOutsideOrAQuit) {
  const Step typeMine = [](FilePromptTest& t) { t.Type("Mine"); };
  const struct {
    const char* what;
    Step end;
  } cases[] = {
      {"Escape", [](FilePromptTest& t) { t.Press(kVK_ESCAPE); }},
      {"the Cancel button", [](FilePromptTest& t) { t.ClickAt(t.Prompt().GetCancelRect()); }},
      {"a click outside the panel", [](FilePromptTest& t) { t.Click(3, 3); }},
      {"a right click outside the panel", [](FilePromptTest& t) { t.Click(3, 3, IMouseMod(false, true)); }},
      {"a quit ending the loop", [](FilePromptTest&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script({typeMine, c.end});
    EXPECT_EQ(Ask(EFileAction::Save, "Bright.tlpreset"), "");
    EXPECT_FALSE(g.IsFilePromptOpen());
    EXPECT_FALSE(g.IsInTextEntry());
  }
}

// As a platform's save dialog does: saving under a name that exists asks first, in the prompt.
TEST_F(FilePromptTest, SavingOverAnExistingFileAsksToReplaceIt) {
  test_support::TempFolder folder;
  const std::string existing = folder / "Bright.tlpreset";
  test_support::WriteBytes(existing, {1, 2, 3});
  // Time stands still unless a step advances it, so the question's opening guard period passes
  // only where the script says so.
  FakeClock clock(g);
  std::string title;
  const Step enter = [](FilePromptTest& t) { t.Press(kVK_RETURN); };
  // Runs right after the Enter that raised the question. It checks the question, keeps its title
  // for later, and leaves the prompt ready to accept a key.
  const Step asked = [&](FilePromptTest& t) {
    EXPECT_TRUE(t.Prompt().IsAskingToReplace());
    title = t.Prompt().GetTitle();
    t.Type("x");  // the path is settled: typing changes nothing
    // Keys are ignored until this much time has passed; without the advance, the Enter and Escape
    // cases would have no effect.
    clock.Advance(FilePromptOverlay::kReplaceKeyGuard);
  };
  // Back at the name, kept as typed; the script's end then closes the prompt unanswered.
  const Step backAtTheName = [](FilePromptTest& t) {
    EXPECT_FALSE(t.Prompt().IsAskingToReplace());
    EXPECT_EQ(t.Prompt().GetTitle(), "Save file");
    EXPECT_TRUE(t.Field().ends_with("/Bright.tlpreset"));
  };
  // Cancel and Escape only step back from the question to the name, and the answer is empty
  // because the script then runs out. A click outside and a direct Cancel() call end the whole
  // prompt.
  const struct {
    const char* what;
    std::vector<Step> answer;
    std::string result;
  } cases[] = {
      {"the Replace button", {[](FilePromptTest& t) { t.ClickAt(t.Prompt().GetOKRect()); }}, existing},
      {"Enter", {enter}, existing},
      {"the Cancel button", {[](FilePromptTest& t) { t.ClickAt(t.Prompt().GetCancelRect()); }, backAtTheName}, ""},
      {"Escape", {[](FilePromptTest& t) { t.Press(kVK_ESCAPE); }, backAtTheName}, ""},
      {"the UI script's step timeout", {[](FilePromptTest& t) { t.Prompt().Cancel(); }}, ""},
      {"a click outside the panel", {[](FilePromptTest& t) { t.Click(3, 3); }}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that a title left by the previous case can't satisfy this one's check.
    title.clear();
    // Every case shares the same start: Enter raises the question, the second step checks it, and
    // then the case's own answer follows.
    std::vector<Step> steps{enter, asked};
    steps.insert(steps.end(), c.answer.begin(), c.answer.end());
    Script(steps);
    EXPECT_EQ(AskIn(folder.path().string(), EFileAction::Save, "Bright.tlpreset"), c.result);
    // The title names the file alone, without its folder.
    EXPECT_EQ(title, "Replace \"Bright.tlpreset\"?");
    EXPECT_FALSE(g.IsFilePromptOpen());
    EXPECT_FALSE(g.IsInTextEntry());
  }

  // A new name, or opening an existing file, asks nothing.
  Script({[](FilePromptTest& t) { t.Type("New"); }, enter});
  // "New" becomes New.tlpreset, which doesn't exist, so the single Enter is already the answer.
  // Had a question come up, the script would have run out and the result would be empty.
  EXPECT_EQ(AskIn(folder.path().string(), EFileAction::Save, "Bright.tlpreset"), folder / "New.tlpreset");
  Script({[](FilePromptTest& t) { t.Type("Bright.tlpreset"); }, enter});
  // The file exists, yet one Enter is enough, as opening replaces nothing.
  EXPECT_EQ(AskIn(folder.path().string(), EFileAction::Open, ""), existing);
  EXPECT_EQ(test_support::ReadBytes(existing), (std::vector<uint8_t>{1, 2, 3})) << "the prompt itself writes nothing";
}

// The Return that asked the question, pressed again at once or held down, must not replace a
// file before the question can be read; a Return after that moment answers it.
TEST_F(FilePromptTest, TheReplaceQuestionIgnoresKeysInItsFirstMomentAndRepeats) {
  test_support::TempFolder folder;
  const std::string existing = folder / "Bright.tlpreset";
  test_support::WriteBytes(existing, {1, 2, 3});
  FakeClock clock(g);
  // Builds a step that sends one key. The repeat flag marks a key press produced by holding the
  // key down.
  const auto press = [](int vk, bool isRepeat = false) {
    return [vk, isRepeat](FilePromptTest& t) {
      IKeyPress key(vk);
      key.isRepeat = isRepeat;
      t.g.OnKeyDown(0, 0, key);
    };
  };
  const auto wait = [&](std::chrono::milliseconds span) {
    return [&clock, span](FilePromptTest&) { clock.Advance(span); };
  };
  const auto asking = [](FilePromptTest& t) { EXPECT_TRUE(t.Prompt().IsAskingToReplace()); };
  // One millisecond is the clock's smallest step here, so guard - moment is the last instant at
  // which a key is still ignored.
  const std::chrono::milliseconds guard = FilePromptOverlay::kReplaceKeyGuard, moment{1};
  // Cases that end in "asking" expect the question to be still up; the script then runs out and
  // the answer is empty. The last case advances by exactly the guard, which is already long
  // enough. A repeated key is refused even then.
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::string result;
  } cases[] = {
      {"Return twice at once", {press(kVK_RETURN), press(kVK_RETURN), asking}, ""},
      {"Return just inside the first moment", {press(kVK_RETURN), wait(guard - moment), press(kVK_RETURN), asking}, ""},
      {"Return held down", {press(kVK_RETURN), wait(guard), press(kVK_RETURN, true), asking}, ""},
      {"Escape at once", {press(kVK_RETURN), press(kVK_ESCAPE), asking}, ""},
      {"Return after the first moment", {press(kVK_RETURN), wait(guard), press(kVK_RETURN)}, existing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.steps);
    EXPECT_EQ(AskIn(folder.path().string(), EFileAction::Save, "Bright.tlpreset"), c.result);
  }
}

TEST_F(FilePromptTest, ANameTooLongForTheFileSystemIsCutBeforeTheExtensionAndAskedAbout) {
  test_support::TempFolder folder;
  std::string typed;
  for (int i = 0; i < 100; ++i) typed += "\xE6\x97\xA5";  // 300 bytes, three per character
  std::string fitted;
  for (int i = 0; i < 82; ++i) fitted += "\xE6\x97\xA5";  // 246 bytes: 255 with ".tlpreset"
  // ".tlpreset" takes 9 bytes, so 246 + 9 = 255. One more character would make 249 + 9 = 258, so
  // 82 whole characters are the most that fit, and none is split.
  const std::string target = folder / (fitted + ".tlpreset");
  const Step typeLong = [&](FilePromptTest& t) { t.Type(typed); };
  const Step enter = [](FilePromptTest& t) { t.Press(kVK_RETURN); };
  Script({typeLong, enter});
  // Nothing exists under the cut name yet, so the first run gets its answer from one Enter without
  // a question.
  EXPECT_EQ(AskIn(folder.path().string(), EFileAction::Save, "Bright.tlpreset"), target);

  // The cut name is the one asked about, its title cut to the panel.
  test_support::WriteBytes(target, {1});
  FakeClock clock(g);
  std::string title;
  float titleWidth = 0.f;
  Script({typeLong, enter, [&](FilePromptTest& t) {
            title = t.Prompt().GetTitle();
            IRECT bounds = t.Prompt().GetPanelRect();
            // Measured inside the step, while the question is showing, since the title belongs to
            // that state.
            titleWidth = t.g.MeasureText(IText(15.f, COLOR_BLACK, "Jost-Medium"), title.c_str(), bounds);
            clock.Advance(FilePromptOverlay::kReplaceKeyGuard);
            // Answers the replace question; the Enter step before it only raised it.
            t.Press(kVK_RETURN);
          }});
  EXPECT_EQ(AskIn(folder.path().string(), EFileAction::Save, "Bright.tlpreset"), target);
  // Together these two checks show where the title was shortened: the opening words and the start
  // of the name remain, and the dots stand before the closing quote.
  EXPECT_TRUE(title.starts_with("Replace \"\xE6\x97\xA5")) << title;
  EXPECT_TRUE(title.ends_with("...\"?")) << title;
  EXPECT_LE(titleWidth, g.GetFilePrompt().GetPanelRect().W());
}

// With no start folder a bare name would land wherever the program runs: only a whole path is
// an answer then.
TEST_F(FilePromptTest, WithoutAStartFolderOnlyAWholePathIsAnAnswer) {
  // Starts false, so the later check also fails if the step that sets it is never reached.
  bool stillOpen = false;
  Script({[](FilePromptTest& t) { t.Type("Mine.tlpreset"); }, [](FilePromptTest& t) { t.Press(kVK_RETURN); },
          [&](FilePromptTest& t) {
            // Read after Enter was pressed on a bare name: the prompt must have refused it and
            // stayed open.
            stillOpen = t.g.IsFilePromptOpen();
            // Selecting all makes the full path replace the refused name. Typed without it, the
            // path would be added to "Mine.tlpreset".
            t.g.OnKeyDown(0, 0, IKeyPress('A', "", false, true));
            t.Type("/tmp/Mine.tlpreset");
          },
          [](FilePromptTest& t) { t.Press(kVK_RETURN); }});
  EXPECT_EQ(AskIn("", EFileAction::Open, ""), "/tmp/Mine.tlpreset");
  EXPECT_TRUE(stillOpen);
  Script({[](FilePromptTest& t) { t.Press(kVK_RETURN); }});
  // The only step is Enter, so the empty result means the proposal was refused. Had the folder
  // counted, the answer would have been a path under relative/folder.
  EXPECT_EQ(AskIn("relative/folder", EFileAction::Save, "Mine.tlpreset"), "") << "a relative start folder is none";
}

TEST_F(FilePromptTest, APressOnOKReleasedElsewhereChoosesNothing) {
  Script({[](FilePromptTest& t) {
            const IRECT ok = t.Prompt().GetOKRect();
            t.g.OnMouseDown(ok.MW(), ok.MH(), IMouseMod(true));
            // The pointer moves 40 units left of the button before letting go. The press began on
            // OK, but it is the place of the release that decides.
            t.g.OnMouseDrag(ok.L - 40, ok.MH(), IMouseMod(true));
            t.g.OnMouseUp(ok.L - 40, ok.MH(), IMouseMod(true));
          },
          [](FilePromptTest& t) { EXPECT_TRUE(t.g.IsFilePromptOpen()); }});
  // Empty because the script ran out with the prompt still open, which the last step has just
  // confirmed.
  EXPECT_EQ(Ask(EFileAction::Save, "Bright.tlpreset"), "");
}

TEST_F(FilePromptTest, TheInjectedHandlerAnswersFirst) {
  // This script would accept the proposal if the loop ran, so a drawn prompt would give a
  // different path and a loop count of one.
  Script({[](FilePromptTest& t) { t.Press(kVK_RETURN); }});
  g.SetFilePromptHandler([](const std::string& proposed, const std::string& folder, EFileAction, const std::string&) {
    return folder + "/from-handler-" + proposed;
  });
  EXPECT_EQ(Ask(EFileAction::Save, "Bright.tlpreset"), kFolder + "/from-handler-Bright.tlpreset");
  EXPECT_EQ(loopsRun, 0);
}

TEST_F(FilePromptTest, ASecondPromptWhileOneIsOpenIsCancelled) {
  std::string nested = "unchanged";
  // The inner call is made from a step, so the outer prompt is still waiting while it runs.
  Script({[&](FilePromptTest& t) {
            std::string folder = kFolder;
            // Set to a real proposal first, so the empty string found afterwards can only be the
            // inner call's own cancellation.
            nested = "Other.tlpreset";
            t.g.PromptForFile(nested, folder, EFileAction::Save, "tlpreset");
          },
          [](FilePromptTest& t) { t.Press(kVK_RETURN); }});
  EXPECT_EQ(Ask(EFileAction::Save, "Bright.tlpreset"), kFolder + "/Bright.tlpreset");
  EXPECT_EQ(nested, "");
  // The refused prompt never started a loop, and the outer one kept its field and still took the
  // Enter.
  EXPECT_EQ(loopsRun, 1);
}

TEST_F(FilePromptTest, TheControlsUnderneathHearNothingWhileItIsOpen) {
  // The control fills the editor and holds a parameter, so any pointer event getting past the
  // prompt would show up in the event list or in the delegate's counts.
  ProbeControl* under = Probe(IRECT(0, 0, 400, 300), kLevel, "under");
  // Hovering beforehand gives the prompt a hover to end. The events this causes are cleared next,
  // so the later check covers only the time the prompt was open.
  g.OnMouseOver(200, 150, IMouseMod());
  events.clear();
  Script({[under](FilePromptTest& t) {
            EXPECT_FALSE(under->GetMouseIsOver()) << "the hover ended when the prompt opened";
            const IRECT panel = t.Prompt().GetPanelRect();
            const float x = panel.L + 5, y = panel.B - 5;  // inside the panel, on no button
            t.g.OnMouseOver(x, y, IMouseMod());
            t.g.OnMouseDown(x, y, IMouseMod(true));
            t.g.OnMouseDrag(x + 30, y, IMouseMod(true));
            t.g.OnMouseUp(x + 30, y, IMouseMod(true));
            t.g.OnMouseDblClick(x, y, IMouseMod(true));
            t.g.OnMouseWheel(x, y, IMouseMod(), 1.f);
            t.g.OnMouseOut();
            t.Press(kVK_LEFT);
            EXPECT_FALSE(under->GetMouseIsOver());
          },
          [](FilePromptTest& t) { t.Click(3, 3); }});
  EXPECT_EQ(Ask(EFileAction::Save, "Bright.tlpreset"), "");
  // This includes the click at (3, 3) that closed the prompt: it is used up by the prompt and
  // doesn't reach the control lying there.
  EXPECT_EQ(events, std::vector<std::string>{});
  EXPECT_EQ(delegate.begins, 0);
  EXPECT_EQ(delegate.sends, 0);

  // The editor is itself again afterwards.
  Click(200, 150);
  // A normal click gets through again, so the prompt's hold on input ended with it.
  EXPECT_EQ(events, (std::vector<std::string>{"under down", "under up"}));
}

// A pointer pressed before the prompt opened still ends its own press when it lets go, so its
// gesture closes and its control takes presses again afterwards.
TEST_F(FilePromptTest, APressHeldWhenItOpensEndsWithItsOwnRelease) {
  // The final argument is the touch id. With 7, the press is tracked apart from the mouse's.
  const IMouseMod finger(true, false, false, false, false, 7);
  // A release reaches the control as "knob up". A cancelled touch doesn't, yet its gesture must
  // still be closed.
  const struct {
    const char* what;
    IMouseMod held;
    Step letGo;
    std::vector<std::string> heard;
  } cases[] = {
      {"the mouse that pressed the control, released during the prompt",
       IMouseMod(true),
       [](FilePromptTest& t) { t.g.OnMouseUp(50, 50, IMouseMod(true)); },
       {"knob down", "knob up"}},
      {"a finger held on the control, lifted during the prompt",
       finger,
       [finger](FilePromptTest& t) { t.g.OnMouseUp(50, 50, finger); },
       {"knob down", "knob up"}},
      {"a finger held on the control, cancelled during the prompt",
       finger,
       [finger](FilePromptTest& t) { t.g.OnTouchCancelled(50, 50, finger); },
       {"knob down"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a new control and zeroed counts, so the single begin and end expected
    // below belong to this case alone.
    g.RemoveAllControls();
    events.clear();
    delegate.begins = delegate.ends = 0;
    ProbeControl* knob = Probe(IRECT(0, 0, 100, 100), kLevel, "knob");
    // Pressed before Ask, so the control already holds the capture when the prompt opens.
    g.OnMouseDown(50, 50, c.held);
    // The held pointer lets go first and Escape comes after, so the release happens while the
    // prompt is in charge of input.
    Script({c.letGo, [](FilePromptTest& t) { t.Press(kVK_ESCAPE); }});
    EXPECT_EQ(Ask(EFileAction::Save, "Bright.tlpreset"), "");

    EXPECT_EQ(events, c.heard);
    EXPECT_EQ(delegate.begins, 1);
    EXPECT_EQ(delegate.ends, 1) << "the held press's gesture is closed";
    // Capture is kept per pointer, so it is looked up by the id that made the press. An entry left
    // behind would block the new press made next.
    EXPECT_EQ(g.GetCapturedControl(c.held.touchID), nullptr);
    g.OnMouseDown(50, 50, c.held);
    EXPECT_EQ(g.GetCapturedControl(c.held.touchID), knob) << "the control takes a new press";
    // Lets go again, so the next case doesn't begin with a press still held.
    g.OnMouseUp(50, 50, c.held);
  }
}

// A control that asks for a file from its own release: the prompt's buttons still work and the
// press's gesture closes once, after the answer.
TEST_F(FilePromptTest, AControlAskingFromItsReleaseGetsTheAnswer) {
  // Opens the prompt from inside its own release handler, so the nested loop and the click on OK
  // run while that first release is still being handled.
  struct AskingControl : ProbeControl {
    using ProbeControl::ProbeControl;
    void OnMouseUp(float x, float y, const IMouseMod& mod) override {
      ProbeControl::OnMouseUp(x, y, mod);
      std::string name = "Bright.tlpreset", folder = kFolder;
      GetUI()->PromptForFile(name, folder, EFileAction::Save, "tlpreset");
      answer = name;
    }
    // The starting text tells a prompt that was never asked apart from a cancelled one, which
    // would leave an empty string.
    std::string answer = "unasked";
  };
  auto* asking = new AskingControl(IRECT(0, 0, 100, 100), kLevel, events, "asking");
  g.AttachControl(asking);
  Script({[](FilePromptTest& t) { t.ClickAt(t.Prompt().GetOKRect()); }});
  // Returns only after the prompt has been answered, because the release handler waits in the
  // nested loop. The answer can be read straight away.
  Click(50, 50);
  EXPECT_EQ(asking->answer, kFolder + "/Bright.tlpreset");
  // The click on OK happened within the control's own press, and it must neither begin a second
  // gesture nor end this one twice.
  EXPECT_EQ(delegate.begins, 1);
  EXPECT_EQ(delegate.ends, 1);
  EXPECT_EQ(g.GetCapturedControl(), nullptr);
}

TEST_F(FilePromptTest, DrawsOverTheEditorAndLeavesNothingBehind) {
  Probe(IRECT(0, 0, 400, 300), kNoParameter, "under");
  ASSERT_TRUE(g.DrawIfDirty());
  // Taken before the prompt opens, as the reference for both the dimming and the full restoration.
  const Pixel before = PixelAt(CanvasOf(g).GetSurface(), 5, 5);
  // Colours and positions are carried out of the step, because the prompt is closed by the time
  // they are checked.
  Pixel shaded{}, panel{}, field{};
  float panelX = 0, panelY = 0;
  Script({[&](FilePromptTest& t) {
    ASSERT_TRUE(t.g.IsFilePromptOpen());
    t.g.DrawIfDirty();
    const IRECT p = t.Prompt().GetPanelRect();
    // Four units in from the bottom left corner, the sample falls on bare panel.
    panelX = p.L + 4;
    panelY = p.B - 4;
    shaded = PixelAt(CanvasOf(t.g).GetSurface(), 5, 5);
    panel = PixelAt(CanvasOf(t.g).GetSurface(), static_cast<int>(panelX), static_cast<int>(panelY));
    const IRECT f = t.Prompt().GetFieldRect();
    // Sampled near the field's right edge, where the white box shows beyond the end of the path.
    field = PixelAt(CanvasOf(t.g).GetSurface(), static_cast<int>(f.R - 3), static_cast<int>(f.MH()));
    t.Press(kVK_ESCAPE);
  }});
  Ask(EFileAction::Save, "Bright.tlpreset");

  EXPECT_LT(shaded.r, before.r - 20) << "the editor behind is dimmed";
  EXPECT_TRUE(Near(panel, 255, 250, 249, 246)) << panel.r << "," << panel.g << "," << panel.b;
  EXPECT_TRUE(Near(field, 255, 255, 255, 255)) << "the path field's white box";

  // Without this frame the surface would still hold the panel and the shading.
  ASSERT_TRUE(g.DrawIfDirty()) << "closing asks for a frame";
  EXPECT_TRUE(Near(PixelAt(CanvasOf(g).GetSurface(), 5, 5), before.a, before.r, before.g, before.b, 0));
  // One control fills the whole editor, so the pixel saved from (5, 5) also serves as the
  // reference for the spot the panel had covered.
  EXPECT_TRUE(Near(PixelAt(CanvasOf(g).GetSurface(), static_cast<int>(panelX), static_cast<int>(panelY)), before.a,
                   before.r, before.g, before.b, 0));
}
