#include <cairo.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <limits>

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

TEST_F(PresetBarTest, WithoutHomeNothingIsMadeAtTheRootAndNoFilesAreListed) {
  const bool existedAtRoot = fs::exists("/Library/Application Support/Quill Harbor");
  test_support::ScopedHome noHome(std::nullopt);
  ASSERT_TRUE(Choose("Save preset..."));  // the prompt cancels
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].folder, "");
  EXPECT_EQ(fs::exists("/Library/Application Support/Quill Harbor"), existedAtRoot);
  OpenMenu();
  const IPopupMenu& menu = bar.GetMenu();
  EXPECT_EQ(menu.GetItem(menu.NItems() - 4)->GetText(), "(none saved yet)");
  g.GetPopupMenu().Cancel();
}

// The bar's pixels in the rows of its text, from column x0 up to x1, as drawn now.
std::vector<uint32_t> BarPixels(IGraphics& g, const IRECT& bar, float x0, float x1) {
  g.Draw();
  cairo_surface_t* surface = g.GetSurface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint32_t> pixels;
  for (int y = static_cast<int>(bar.T) + 4; y < static_cast<int>(bar.B) - 4; ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      uint32_t value;
      std::memcpy(&value, data + y * stride + x * 4, sizeof value);
      pixels.push_back(value);
    }
  return pixels;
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
      EXPECT_EQ(Shown(), "Init") << c.name;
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
