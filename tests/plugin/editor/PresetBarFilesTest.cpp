#include <cairo.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/igraphics/overlays/FilePromptOverlay.h"
#include "tests/igraphics/FakeClock.h"
#include "tests/plugin/editor/PresetBarFixture.h"

namespace {

using iplug::igraphics::IControl;
using plugin_test::IGraphics;
using plugin_test::IPopupMenu;
using plugin_test::IRECT;
using plugin_test::PresetBarTest;
using test_support::ReadBytes;
using test_support::WriteBytes;
namespace fs = std::filesystem;

constexpr const char* kSaveFailedNote = "Preset not saved";
constexpr const char* kLoadFailedNote = "Preset not loaded";
constexpr size_t kStateBytes = 340;

std::vector<uint8_t> Bytes(const iplug::IByteChunk& chunk) { return {chunk.GetData(), chunk.GetData() + chunk.Size()}; }

// A state as SerializeState writes it, from a plug-in with CUTOFF and FLAVOR set.
std::vector<uint8_t> SavedState(double cutoff, double flavor) {
  plugin_test::TestPlug source;
  source.GetParam(fe::kCutoff)->Set(cutoff);
  source.GetParam(fe::kFlavor)->Set(flavor);
  iplug::IByteChunk chunk;
  source.SerializeState(chunk);
  return Bytes(chunk);
}

void PutDouble(std::vector<uint8_t>& bytes, int valueIdx, double value) {
  std::memcpy(bytes.data() + 4 + 8 * valueIdx, &value, sizeof value);
}

bool HasTemporaryFile(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().string().ends_with(".writing")) return true;
  return false;
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PresetBarTest, SaveWritesTheStateUnderTheProposedNameAndTheBarTakesItsName) {
  AnswerWithProposal();
  Turn(fe::kPerfX, 0.9);  // never stored: a save holds the defaults of the performance values
  ASSERT_TRUE(Choose("Save preset..."));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].name, "Init.tlpreset");
  EXPECT_EQ(prompts[0].folder, UserPresetDir());
  EXPECT_EQ(prompts[0].action, plugin_test::EFileAction::Save);
  EXPECT_EQ(prompts[0].ext, "tlpreset");

  const std::string path = UserPresetDir() + "/Init.tlpreset";
  iplug::IByteChunk state;
  plug.SerializeState(state);
  EXPECT_EQ(ReadBytes(path), Bytes(state));
  EXPECT_EQ(ReadBytes(path).size(), kStateBytes);
  EXPECT_FALSE(HasTemporaryFile(UserPresetDir()));
  EXPECT_EQ(Shown(), "Init");
  EXPECT_EQ(plug.PresetIndex(), -1);

  // A file equal to a factory preset is checked in both sections.
  OpenMenu();
  std::vector<int> checked;
  for (int i = 0; i < bar.GetMenu().NItems(); ++i)
    if (bar.GetMenu().GetItem(i)->GetChecked()) checked.push_back(bar.GetMenu().GetItem(i)->GetTag());
  g.GetPopupMenu().Cancel();
  EXPECT_EQ(checked, (std::vector<int>{0, PresetBar::kTagFirstUserFile}));
}

TEST_F(PresetBarTest, TheProposedNameKeepsOnlyPlainCharactersOfTheShownName) {
  bar.Load(1);
  Turn(fe::kCutoff, 345.0);
  Choose("Save preset...");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].name, "Edited- CREAM - Velvet Ladder.tlpreset");

  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  ASSERT_GT(plug.UnserializeState(chunk, 0), 0);
  Choose("Save preset...");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].name, "Current settings.tlpreset");
  // Both prompts were cancelled: nothing was written and the name is as it was.
  EXPECT_TRUE(FileNamesIn(UserPresetDir()).empty());
  EXPECT_EQ(Shown(), "Current settings");
}

TEST_F(PresetBarTest, ASavedFileLoadsBackFromTheMenuAndRestoresTheKnobs) {
  AnswerWith(UserPresetDir() + "/Mine.tlpreset");
  bar.Load(3);
  Turn(fe::kCutoff, 4321.0);
  ASSERT_TRUE(Choose("Save preset..."));
  ASSERT_EQ(ReadBytes(UserPresetDir() + "/Mine.tlpreset").size(), kStateBytes);
  EXPECT_EQ(Shown(), "Mine");

  Turn(fe::kCutoff, 99.0);
  EXPECT_EQ(Shown(), "Current settings");
  const uint64_t generation = plug.StateGeneration();
  ASSERT_TRUE(ChooseUserFile("Mine"));
  EXPECT_NEAR(Value(fe::kCutoff), 4321.0, 1e-9);
  EXPECT_EQ(plug.StateGeneration(), generation + 1);
  EXPECT_EQ(Shown(), "Mine");
  // The knob bound to CUTOFF was given the restored value.
  const double normalized = plug.GetParam(fe::kCutoff)->GetNormalized();
  int knobs = 0;
  g.ForAllControlsFunc([&](IControl* control) {
    if (control->GetParamIdx() != fe::kCutoff) return;
    ++knobs;
    EXPECT_NEAR(control->GetValue(), normalized, 1e-12);
  });
  EXPECT_GT(knobs, 0);

  // A factory load drops the user identity, even when the settings come back to the file's.
  bar.Load(3);
  Turn(fe::kCutoff, 4321.0);
  EXPECT_EQ(Shown(), std::string("Edited: ") + FactoryName(3));
}

TEST_F(PresetBarTest, LoadPresetAsksForAFileInTheUserFolder) {
  CreateUserPresetDir();
  const std::string elsewhere = home / "Elsewhere.tlpreset";
  WriteBytes(elsewhere, SavedState(2500.0, 2.0));
  AnswerWith(elsewhere);
  ASSERT_TRUE(Choose("Load preset..."));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].name, "");
  EXPECT_EQ(prompts[0].folder, UserPresetDir());
  EXPECT_EQ(prompts[0].action, plugin_test::EFileAction::Open);
  EXPECT_EQ(prompts[0].ext, "tlpreset");
  EXPECT_NEAR(Value(fe::kCutoff), 2500.0, 1e-9);
  EXPECT_EQ(Value(fe::kFlavor), 2.0);
  EXPECT_EQ(Shown(), "Elsewhere");
}

TEST_F(PresetBarTest, SavingOverAnExistingFileReplacesItWhole) {
  CreateUserPresetDir();
  const std::string path = UserPresetDir() + "/Same.tlpreset";
  WriteBytes(path, std::vector<uint8_t>(5000, 0xEE));
  AnswerWith(path);
  Turn(fe::kMix, 0.25);
  ASSERT_TRUE(Choose("Save preset..."));
  iplug::IByteChunk state;
  plug.SerializeState(state);
  EXPECT_EQ(ReadBytes(path), Bytes(state));
  EXPECT_EQ(FileNamesIn(UserPresetDir()), std::vector<std::string>{"Same.tlpreset"});
}

// The user sees a failed save; the old file (if any) stays whole and nothing is left behind.
TEST_F(PresetBarTest, AFailedSaveIsShownAndLeavesNoTemporaryFile) {
  CreateUserPresetDir();
  const std::string folderTarget = UserPresetDir() + "/Folder.tlpreset";
  fs::create_directory(folderTarget);
  AnswerWith(folderTarget);
  ASSERT_TRUE(Choose("Save preset..."));
  EXPECT_EQ(Shown(), kSaveFailedNote);
  EXPECT_TRUE(fs::is_directory(folderTarget));
  EXPECT_FALSE(HasTemporaryFile(UserPresetDir()));
  EXPECT_EQ(plug.PresetIndex(), -1);
  // The note stays until the settings change.
  g.DrawIfDirty();
  EXPECT_EQ(Shown(), kSaveFailedNote);
  Turn(fe::kCutoff, 640.0);
  EXPECT_EQ(Shown(), "Current settings");

  // A folder the user may not write to.
  const std::string locked = UserPresetDir() + "/Locked.tlpreset";
  WriteBytes(locked, SavedState(500.0, 1.0));
  ::chmod(UserPresetDir().c_str(), 0555);
  AnswerWith(locked);
  EXPECT_TRUE(test_support::RunAsOrdinaryUser([&] { return Choose("Save preset...") && Shown() == kSaveFailedNote; }));
  EXPECT_EQ(ReadBytes(locked), SavedState(500.0, 1.0));
  EXPECT_FALSE(HasTemporaryFile(UserPresetDir()));
}

// Without a usable HOME there is nowhere a saved preset could be found again: Save is offered
// disabled, and nothing is written at the root or where the program runs.
TEST_F(PresetBarTest, WithoutAUsableHomeSaveIsDisabledAndNothingIsWritten) {
  const bool existedAtRoot = fs::exists("/Library/Application Support/Quill Harbor");
  test_support::TempFolder workingDir;
  const fs::path startedIn = fs::current_path();
  fs::current_path(workingDir.path());
  WriteBytes(home / "a-file", {1});
  const struct {
    const char* what;
    std::optional<std::string> home;
  } cases[] = {
      {"unset", std::nullopt},     {"empty", ""}, {"relative", "."}, {"missing", home / "gone"},
      {"a file", home / "a-file"},
  };
  AnswerWith("Loose.tlpreset");  // a bare name, as the prompt would never give
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScopedHome noHome(c.home);
    EXPECT_EQ(UserPresetDir(), "");
    EXPECT_FALSE(Choose("Save preset..."));
    const IPopupMenu& menu = bar.GetMenu();
    const IPopupMenu::Item& save = *menu.GetItem(menu.NItems() - 2);
    EXPECT_EQ(save.GetText(), "Save preset...");
    EXPECT_FALSE(save.GetEnabled());
    EXPECT_EQ(menu.GetItem(menu.NItems() - 4)->GetText(), "(none saved yet)");
    // Even asked directly, as a script could, the bar saves nothing.
    IPopupMenu chosen;
    chosen.AddItem("Save preset...", PresetBar::kTagSave);
    chosen.SetChosenItemIdx(0);
    bar.OnPopupMenuSelection(&chosen, 0);
  }
  fs::current_path(startedIn);
  EXPECT_TRUE(prompts.empty());
  EXPECT_TRUE(FileNamesIn(workingDir.path()).empty());
  EXPECT_EQ(fs::exists("/Library/Application Support/Quill Harbor"), existedAtRoot);
  EXPECT_EQ(Shown(), "Init");
}

// Names up to the file system's 255 bytes save and list under their own name; a longer one is
// cut before its extension; a name that is only the extension would never be listed and is
// refused.
TEST_F(PresetBarTest, LongNamesSaveUpTo255BytesAndANameOfOnlyTheExtensionIsRefused) {
  ASSERT_TRUE(CreateUserPresetDir());
  const std::string dir = UserPresetDir();
  for (size_t bytes = 247; bytes <= 255; ++bytes) {
    const std::string stem(bytes - std::strlen(kPresetExtension), 'n');
    AnswerWith(dir + "/" + stem + kPresetExtension);
    ASSERT_TRUE(Choose("Save preset..."));
    EXPECT_EQ(Shown(), stem) << bytes;
    EXPECT_EQ(ReadBytes(dir + "/" + stem + kPresetExtension).size(), kStateBytes) << bytes;
    EXPECT_FALSE(HasTemporaryFile(dir)) << bytes;
    fs::remove(dir + "/" + stem + kPresetExtension);
  }

  std::string typed;
  for (int i = 0; i < 100; ++i) typed += "\xC3\xA9";  // 200 bytes of two-byte characters
  typed += "x";                                       // the cut falls inside a character
  AnswerWith(dir + "/" + typed + typed + kPresetExtension);
  ASSERT_TRUE(Choose("Save preset..."));
  const std::string kept = (typed + typed).substr(0, 245);  // whole characters within 246 bytes
  EXPECT_EQ(Shown(), kept);
  EXPECT_EQ(FileNamesIn(dir), std::vector<std::string>{kept + kPresetExtension});
  fs::remove(dir + "/" + kept + kPresetExtension);

  AnswerWith(dir + "/" + kPresetExtension);
  ASSERT_TRUE(Choose("Save preset..."));
  EXPECT_EQ(Shown(), kSaveFailedNote);
  EXPECT_TRUE(FileNamesIn(dir).empty());
}

// Saving under the name of a file that exists asks in the editor's own prompt first.
TEST_F(PresetBarTest, SavingUnderAnExistingNameAsksToReplaceIt) {
  ASSERT_TRUE(CreateUserPresetDir());
  const std::string path = UserPresetDir() + "/Init.tlpreset";
  const std::vector<uint8_t> old = SavedState(500.0, 1.0);
  g.SetFilePromptHandler(nullptr);
  igraphics_test::FakeClock clock(g);
  std::string title;
  // The editor's nested loop: each pass presses one key in the prompt, a player's moment apart.
  const auto answerWith = [&](std::vector<int> keys) {
    g.SetModalLoop([&, keys](const std::function<bool()>& finished) {
      for (int key : keys) {
        if (finished()) return;
        g.OnKeyDown(0, 0, iplug::igraphics::IKeyPress(key));
        if (g.GetFilePrompt().IsAskingToReplace()) title = g.GetFilePrompt().GetTitle();
        clock.Advance(iplug::igraphics::FilePromptOverlay::kReplaceKeyGuard);
      }
    });
  };
  const struct {
    const char* what;
    std::vector<int> keys;  // Return takes the proposed "Init.tlpreset"
    bool replaced;
  } cases[] = {
      {"Replace", {iplug::igraphics::kVK_RETURN, iplug::igraphics::kVK_RETURN}, true},
      {"Escape", {iplug::igraphics::kVK_RETURN, iplug::igraphics::kVK_ESCAPE}, false},
      {"no answer before the step timeout", {iplug::igraphics::kVK_RETURN}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, old);
    bar.Load(0);
    title.clear();
    answerWith(c.keys);
    ASSERT_TRUE(Choose("Save preset..."));
    EXPECT_EQ(title, "Replace \"Init.tlpreset\"?");
    iplug::IByteChunk state;
    plug.SerializeState(state);
    EXPECT_EQ(ReadBytes(path), c.replaced ? Bytes(state) : old);
    EXPECT_EQ(plug.PresetIndex(), c.replaced ? -1 : 0) << "a cancelled save keeps the factory identity";
    EXPECT_EQ(FileNamesIn(UserPresetDir()), std::vector<std::string>{"Init.tlpreset"});
  }
}

// The menu of a 230-character file name stays beside the editor: the name is cut with an
// ellipsis instead of stretching the menu across the window.
TEST_F(PresetBarTest, ALongFileNameIsCutInTheMenu) {
  ASSERT_TRUE(CreateUserPresetDir());
  std::string longName;
  for (int i = 0; i < 23; ++i) longName += "Velvet Rm ";  // 230 characters
  WriteBytes(UserPresetDir() + "/" + longName + kPresetExtension, SavedState(500.0, 1.0));
  OpenMenu();
  ASSERT_TRUE(g.IsMenuOpen());
  const IRECT panel = g.GetPopupMenu().GetPanelRect(0);
  const IRECT window(0.f, 0.f, static_cast<float>(g.Width()), static_cast<float>(g.Height()));
  EXPECT_TRUE(window.Contains(panel));
  EXPECT_LT(panel.W(), window.W() / 2.f) << "the menu stays a menu beside the editor";
  const IPopupMenu& menu = bar.GetMenu();
  int userItem = -1;
  for (int i = 0; i < menu.NItems(); ++i)
    if (menu.GetItem(i)->GetTag() == PresetBar::kTagFirstUserFile) userItem = i;
  ASSERT_GE(userItem, 0);
  EXPECT_EQ(menu.GetItem(userItem)->GetText(), longName) << "the item keeps the whole name";
  const std::string label = g.GetPopupMenu().GetItemLabel(0, userItem);
  EXPECT_TRUE(label.ends_with("...")) << label;
  EXPECT_TRUE(longName.starts_with(label.substr(0, label.size() - 3)));
  EXPECT_EQ(g.GetPopupMenu().GetItemLabel(0, 0), FactoryName(0)) << "short names are whole";
  g.GetPopupMenu().Cancel();
}

// A file that cannot be loaded says so in the bar, as a failed save does.
TEST_F(PresetBarTest, ABrokenFileChosenFromTheMenuShowsThatItWasNotLoaded) {
  ASSERT_TRUE(CreateUserPresetDir());
  WriteBytes(UserPresetDir() + "/Broken.tlpreset", {1, 2, 3});
  bar.Load(5);
  const uint64_t generation = plug.StateGeneration();
  ASSERT_TRUE(ChooseUserFile("Broken"));
  EXPECT_EQ(Shown(), kLoadFailedNote);
  EXPECT_EQ(plug.StateGeneration(), generation);
  EXPECT_EQ(plug.PresetIndex(), 5);
  g.DrawIfDirty();
  EXPECT_EQ(Shown(), kLoadFailedNote) << "the note stays until the settings change";
  Turn(fe::kCutoff, 640.0);
  EXPECT_EQ(Shown(), std::string("Edited: ") + FactoryName(5));
}

// The bar's pixels in the rows of its text, from column x0 up to x1, as drawn now.
std::vector<uint32_t> BarPixels(IGraphics& g, const IRECT& bar, float x0, float x1) {
  return plugin_test::PixelsIn(g, IRECT(x0, bar.T + 4.f, x1, bar.B - 4.f));
}

// A name too long for the bar is cut to fit between the arrows: the strips between the text box
// and the dividers look as they do under a one-letter name, while the text itself changed.
TEST_F(PresetBarTest, ALongNameIsDrawnOnlyBetweenTheArrows) {
  const IRECT r = Bar();
  const auto strips = [&] {
    std::vector<uint32_t> both = BarPixels(g, r, r.L + 31.f, r.L + 35.f);
    const std::vector<uint32_t> right = BarPixels(g, r, r.R - 35.f, r.R - 31.f);
    both.insert(both.end(), right.begin(), right.end());
    return both;
  };
  AnswerWith(UserPresetDir() + "/A.tlpreset");
  ASSERT_TRUE(Choose("Save preset..."));
  ASSERT_EQ(Shown(), "A");
  const std::vector<uint32_t> stripsUnderShortName = strips();
  const std::vector<uint32_t> middleUnderShortName = BarPixels(g, r, r.L + 40.f, r.R - 40.f);

  std::string longName;
  for (int i = 0; i < 12; ++i) longName += "Wide Velvet ";
  AnswerWith(UserPresetDir() + "/" + longName + ".tlpreset");
  ASSERT_TRUE(Choose("Save preset..."));
  ASSERT_EQ(Shown(), longName);
  EXPECT_EQ(strips(), stripsUnderShortName);
  EXPECT_NE(BarPixels(g, r, r.L + 40.f, r.R - 40.f), middleUnderShortName);
}

TEST_F(PresetBarTest, OnlyFilesThatPassEveryAcceptanceRuleAreLoaded) {
  ASSERT_TRUE(CreateUserPresetDir());
  const std::string dir = UserPresetDir();
  const std::vector<uint8_t> written = SavedState(777.0, 3.0);
  std::vector<uint8_t> largest = written;
  largest.resize(65532, 0);
  std::vector<uint8_t> withNaN = written;
  PutDouble(withNaN, 5, std::numeric_limits<double>::quiet_NaN());
  std::vector<uint8_t> oneValue(written.begin(), written.begin() + 12);
  std::vector<uint8_t> reversedTag = written;
  std::reverse(reversedTag.begin(), reversedTag.begin() + 4);
  const auto cut = [&](size_t size) {
    std::vector<uint8_t> bytes = written;
    bytes.resize(size, 0);
    return bytes;
  };

  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool accepted;
  } cases[] = {
      {"written", [&](const std::string& p) { WriteBytes(p, written); }, true},
      {"one value", [&](const std::string& p) { WriteBytes(p, oneValue); }, true},
      {"largest", [&](const std::string& p) { WriteBytes(p, largest); }, true},
      {"339 bytes", [&](const std::string& p) { WriteBytes(p, cut(339)); }, false},
      {"344 bytes", [&](const std::string& p) { WriteBytes(p, cut(344)); }, false},
      {"tag only", [&](const std::string& p) { WriteBytes(p, cut(4)); }, false},
      {"empty", [&](const std::string& p) { WriteBytes(p, {}); }, false},
      {"65540 bytes", [&](const std::string& p) { WriteBytes(p, cut(65540)); }, false},
      {"tag reversed", [&](const std::string& p) { WriteBytes(p, reversedTag); }, false},
      {"NaN as value 5", [&](const std::string& p) { WriteBytes(p, withNaN); }, false},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, false},
      {"a FIFO", [](const std::string& p) { test_support::MakeFifo(p); }, false},
      {"a link to a FIFO",
       [&](const std::string& p) {
         test_support::MakeFifo(p + ".fifo");
         fs::create_symlink(p + ".fifo", p);
       },
       false},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name + ".tlpreset";
    c.make(path);
    bar.Load(0);
    plug.log.clear();
    const uint64_t generation = plug.StateGeneration();
    if (fs::is_regular_file(path)) {
      bar.LoadUserPresetFile(path);
    } else {  // what is not a regular file is refused at once, never opened to wait on
      const bool finished = test_support::FinishesWithin(
          std::chrono::seconds(1), [&] { bar.LoadUserPresetFile(path); }, fs::is_symlink(path) ? path + ".fifo" : path);
      EXPECT_TRUE(finished) << c.name;
    }
    if (!c.accepted) {
      EXPECT_EQ(plug.StateGeneration(), generation) << c.name;
      EXPECT_TRUE(plug.log.empty()) << c.name;
      EXPECT_EQ(Shown(), kLoadFailedNote) << c.name;
      continue;
    }
    EXPECT_EQ(plug.StateGeneration(), generation + 1) << c.name;
    EXPECT_EQ(plug.log.size(), static_cast<size_t>(fe::kNumParams)) << c.name;
    EXPECT_EQ(Shown(), c.name) << c.name;
    EXPECT_EQ(Value(fe::kFlavor), 3.0) << c.name;
  }
  // The tag and one value: FLAVOR from the file, the rest defaults, but the two switches that
  // older saves lacked are off.
  bar.LoadUserPresetFile(dir + "/one value.tlpreset");
  EXPECT_EQ(Value(fe::kCutoff), fe::kPSpecs[fe::kCutoff].def);
  EXPECT_EQ(Value(fe::kStereoSpread), 0.0);
  EXPECT_EQ(Value(fe::kTwinDual), 0.0);
  bar.LoadUserPresetFile(dir + "/largest.tlpreset");
  EXPECT_NEAR(Value(fe::kCutoff), 777.0, 1e-9);
}

}  // namespace

namespace {

// Files may well be there: the menu must not claim none were saved when it could not look.
TEST_F(PresetBarTest, APresetsFolderThatCannotBeListedIsSaidSoInTheMenu) {
  fs::create_directories(fs::path(UserPresetDir()).parent_path());
  WriteBytes(UserPresetDir(), {1, 2, 3});  // a file where the folder should be
  EXPECT_FALSE(Choose("(presets folder not readable)"));
  const IPopupMenu& menu = bar.GetMenu();
  EXPECT_EQ(menu.GetItem(menu.NItems() - 4)->GetText(), "(presets folder not readable)");
  EXPECT_FALSE(menu.GetItem(menu.NItems() - 4)->GetChoosable());
}

}  // namespace
