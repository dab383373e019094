/*
 * Draws the preset strip and turns its clicks, arrow keys and menu choices into loads and saves on
 * the plug-in. Factory presets go through Load and files through LoadUserPresetFile; both restore
 * the state, send out the parameter values, note what was loaded and refresh the theme. The name
 * is derived in Identity by comparing the current settings with the last user preset's snapshot
 * and the factory bank. IsDirty repeats that comparison when polled, so an edit made elsewhere
 * still changes the text. A failure note covers the name until the name changes or the bar is
 * used.
 */
#include "plugin/editor/PresetBar.h"

#include "FilterEngine/FactoryPresets.h"
#include "platform/igraphics/core/FitText.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"
#include "plugin/editor/VantrelUI.h"
#include "plugin/presets/PresetFiles.h"

using namespace iplug::igraphics;

namespace {

using MenuItem = IPopupMenu::Item;

constexpr const char* kPromptExtension = "tlpreset";  // the prompt's filter takes it without the dot
constexpr const char* kEditedPrefix = "Edited: ";
constexpr const char* kNoPresetName = "Current settings";
constexpr const char* kSaveFailedNote = "Preset not saved";
constexpr const char* kLoadFailedNote = "Preset not loaded";

constexpr float kCornerRadius = 6.f;
constexpr float kTextInset = 36.f;
constexpr float kDividerInset = 5.f;
constexpr float kChevronHalfWidth = 3.f, kChevronHalfHeight = 5.f;
constexpr float kFontSize = 13.f;
constexpr uint8_t kFillAlpha = 216, kOutlineAlpha = 76, kDividerAlpha = 51, kChevronAlpha = 178, kTextAlpha = 216;

// One arrow zone: its divider towards the middle and its chevron; direction -1 left, +1 right.
void DrawArrow(IGraphics& g, const IRECT& bar, const IColor& ink, int direction) {
  // With kBox the left divider is at 90 + 30 = 120 and the chevron is centred at 105; dx is -3
  // there, so the tip lies at 102 and the open ends at 108. On the right dx is +3 and the tip lies
  // at 358.
  const bool left = direction < 0;
  const float dividerX = left ? bar.L + PresetBar::kArrowZone : bar.R - PresetBar::kArrowZone;
  g.DrawLine(ink.WithAlpha(kDividerAlpha), dividerX, bar.T + kDividerInset, dividerX, bar.B - kDividerInset, nullptr,
             1.f);
  const float cx = left ? bar.L + PresetBar::kArrowZone / 2.f : bar.R - PresetBar::kArrowZone / 2.f;
  const float cy = bar.MH();
  const float dx = kChevronHalfWidth * static_cast<float>(direction);
  const IColor chevron = ink.WithAlpha(kChevronAlpha);
  g.DrawLine(chevron, cx - dx, cy - kChevronHalfHeight, cx + dx, cy, nullptr, 1.5f);
  g.DrawLine(chevron, cx + dx, cy, cx - dx, cy + kChevronHalfHeight, nullptr, 1.5f);
}

}  // namespace

PresetBar::PresetBar(Vantrel* plug) : IControl(kBox), mPlug(plug) {
  SetTooltip("Presets");
  // Two quick clicks on an arrow are two steps; the second arrives as a double click.
  SetMouseDblAsSingleClick(true);
}

void PresetBar::OnMouseDown(float x, float, const IMouseMod& mod) {
  if (!mod.L) return;
  mNote.clear();
  // With kBox, x below 120 steps back, x from 340 up steps forward, and the 220 points between
  // open the menu.
  if (x < mRECT.L + kArrowZone)
    StepBy(-1);
  else if (x >= mRECT.R - kArrowZone)
    StepBy(+1);
  else
    OpenMenu();
}

bool PresetBar::OnKeyDown(float, float, const IKeyPress& key) {
  // Other keys return unhandled before the note is cleared, so they leave it showing.
  if (key.VK != kVK_LEFT && key.VK != kVK_RIGHT) return false;
  mNote.clear();
  StepBy(key.VK == kVK_LEFT ? -1 : +1);
  return true;
}

void PresetBar::OnPopupMenuSelection(IPopupMenu* menu, int) {
  const MenuItem* item = menu ? menu->GetChosenItem() : nullptr;
  if (!item) return;
  const int tag = item->GetTag();
  // A factory preset's tag is its own index and is tested first, so kNumFactoryPresets must not
  // exceed kTagSave; otherwise the save and load items would load presets instead.
  if (tag >= 0 && tag < fe::kNumFactoryPresets) {
    Load(tag);
  } else if (tag >= kTagFirstUserFile) {
    // Tag 25 is entry 0 of mUserFiles, tag 26 entry 1, and so on; the list is the one BuildMenu
    // stored when it made the menu.
    const size_t file = static_cast<size_t>(tag - kTagFirstUserFile);
    if (file < mUserFiles.size()) LoadUserPresetFile(std::string(mUserFiles[file]));
  } else if (tag == kTagLoad) {
    std::string path, folder = UserPresetDir();
    if (IGraphics* ui = GetUI()) ui->PromptForFile(path, folder, EFileAction::Open, kPromptExtension);
    // A path that is still empty means that nothing was chosen or there is no UI. That is not a
    // failed load, so no note appears.
    if (!path.empty()) LoadUserPresetFile(path);
  } else if (tag == kTagSave) {
    SavePreset();
  }
}

void PresetBar::Draw(IGraphics& g) {
  const vantrel_ui::FlavorTheme& theme = vantrel_ui::ThemeOf(mPlug);
  g.FillRoundRect(theme.paper.WithAlpha(kFillAlpha), mRECT, kCornerRadius);
  g.DrawRoundRect(theme.ink.WithAlpha(kOutlineAlpha), mRECT, kCornerRadius, nullptr, 1.f);
  DrawArrow(g, mRECT, theme.ink, -1);
  DrawArrow(g, mRECT, theme.ink, +1);

  const IRECT textBox(mRECT.L + kTextInset, mRECT.T, mRECT.R - kTextInset, mRECT.B);
  const IText style(kFontSize, theme.ink.WithAlpha(kTextAlpha), "Jost-Regular");
  // Measures in a copy of the box, so textBox keeps its width for the fit and for the drawing
  // below.
  const auto measure = [&](const std::string& text) {
    IRECT bounds = textBox;
    return g.MeasureText(style, text.c_str(), bounds);
  };
  g.DrawText(style, FitWithEllipsis(ShownText(), textBox.W(), measure).c_str(), textBox);
}

bool PresetBar::IsDirty() {
  // The note is tied to the name that stood under it, not to the shown text, which is the note
  // itself.
  if (!mNote.empty() && Identity() != mIdentityAtNote) mNote.clear();
  std::string shown = ShownText();
  if (shown != mShownText) {
    mShownText = std::move(shown);
    return true;
  }
  return IControl::IsDirty();
}

void PresetBar::Load(int index) {
  mNote.clear();
  if (index < 0 || !mPlug->RestorePreset(index)) return;
  SendAllValues();
  mPlug->RecordPreset(index);
  // Identity asks for the user snapshot first, so a snapshot left in place could put the file's
  // name over an equal factory preset.
  mHasUserSnapshot = false;
  RefreshVantrelTheme(GetUI(), mPlug);
}

int PresetBar::Matching() const { return MatchingFactoryPreset(*mPlug); }

std::string PresetBar::Identity() const {
  // From most to least specific: an exact user match, an exact factory match, then the factory
  // preset last loaded if the generations still agree. Only the third case gets the "Edited: "
  // prefix, because by then the values match nothing.
  if (MatchesUserSnapshot()) return mUserName;
  if (const int match = Matching(); match >= 0) return fe::FactoryPresets()[match].name;
  if (UnchangedSincePreset() && mPlug->PresetIndex() >= 0 && mPlug->PresetIndex() < fe::kNumFactoryPresets)
    return kEditedPrefix + std::string(fe::FactoryPresets()[mPlug->PresetIndex()].name);
  return kNoPresetName;
}

void PresetBar::LoadUserPresetFile(const std::string& path) {
  mNote.clear();
  iplug::IByteChunk chunk;
  // The state is unserialized only if the file was read, and a negative result counts as refusal.
  // Either failure returns before the values are sent or the user identity is replaced.
  if (!ReadPresetFile(path, chunk) || mPlug->UnserializeState(chunk, 0) < 0) {
    ShowNote(kLoadFailedNote);
    return;
  }
  SendAllValues();
  mPlug->OnRestoreState();
  TakeUserIdentity(path);
  RefreshVantrelTheme(GetUI(), mPlug);
}

std::string PresetBar::ShownText() const { return mNote.empty() ? Identity() : mNote; }

void PresetBar::ShowNote(const char* note) {
  mNote = note;
  // Stores Identity() rather than ShownText(), which would already return the note; IsDirty
  // compares against this name.
  mIdentityAtNote = Identity();
  SetDirty(false);
}

void PresetBar::StepBy(int direction) {
  int base = Matching();
  // After an edit no preset matches, so the step starts from the factory preset last loaded. With
  // neither to start from, either arrow loads preset 0.
  if (base < 0 && UnchangedSincePreset() && mPlug->PresetIndex() >= 0) base = mPlug->PresetIndex();
  if (base < 0) {
    Load(0);
    return;
  }
  // Adding the count first keeps the sum from going negative, where % would give a negative index:
  // from 0, stepping -1 gives count - 1, and from the last preset +1 wraps to 0.
  Load((base + fe::kNumFactoryPresets + direction) % fe::kNumFactoryPresets);
}

void PresetBar::OpenMenu() {
  IGraphics* ui = GetUI();
  if (!ui) return;
  BuildMenu();
  ui->CreatePopupMenu(*this, mMenu, IRECT(mRECT.L + kArrowZone, mRECT.T, mRECT.R - kArrowZone, mRECT.B), 0);
}

void PresetBar::BuildMenu() {
  int current = Matching();
  // Keeps the check mark on an edited preset; a negative index equals no i, so nothing is checked.
  if (current < 0 && UnchangedSincePreset()) current = mPlug->PresetIndex();
  mMenu.Clear();
  // "Init" alone, then the factory presets in pairs, two per flavour.
  const auto& bank = fe::FactoryPresets();
  for (int i = 0; i < fe::kNumFactoryPresets; ++i) {
    if (i % 2 == 1) mMenu.AddSeparator();
    mMenu.AddItem(bank[i].name, i, i == current ? MenuItem::kChecked : MenuItem::kNoFlags);
  }

  bool listed = true;
  // The list stays in a member because the menu items carry only positions in it. The listed flag
  // tells an empty folder from one that could not be read.
  mUserFiles = ListPresetFiles(UserPresetDir(), listed);
  mMenu.AddSeparator();
  mMenu.AddItem("USER", kTagInert, MenuItem::kTitle);
  if (mUserFiles.empty()) {
    mMenu.AddItem(listed ? "(none saved yet)" : "(presets folder not readable)", kTagInert, MenuItem::kDisabled);
  } else {
    const bool userMatch = MatchesUserSnapshot();
    for (size_t i = 0; i < mUserFiles.size(); ++i) {
      const std::string stem = PresetStem(mUserFiles[i].c_str());
      mMenu.AddItem(stem, kTagFirstUserFile + static_cast<int>(i),
                    userMatch && stem == mUserName ? MenuItem::kChecked : MenuItem::kNoFlags);
    }
  }
  mMenu.AddSeparator();
  // Without a home folder there is nowhere a preset could be saved and found again.
  mMenu.AddItem("Save preset...", kTagSave, UserPresetDir().empty() ? MenuItem::kDisabled : MenuItem::kNoFlags);
  mMenu.AddItem("Load preset...", kTagLoad);
}

void PresetBar::SavePreset() {
  mNote.clear();
  IGraphics* ui = GetUI();
  std::string folder = UserPresetDir();
  if (!ui || folder.empty()) return;
  CreateUserPresetDir();  // when it cannot be made, the prompt still offers the name
  // The shown name seeds the prompt, without any failure note, since Identity never returns one.
  std::string path = PresetFileName(Identity());
  ui->PromptForFile(path, folder, EFileAction::Save, kPromptExtension);
  if (path.empty()) return;
  const std::string target = PresetFileTarget(path);
  iplug::IByteChunk chunk;
  // The tests run in order, so a file is written only for a usable target and a state that
  // serialized. A cancelled prompt has already returned above without a note.
  if (target.empty() || !mPlug->SerializeState(chunk) || !WritePresetFile(target, chunk)) {
    ShowNote(kSaveFailedNote);
    return;
  }
  TakeUserIdentity(target);
}

void PresetBar::SendAllValues() {
  for (int i = 0; i < mPlug->NParams(); ++i) mPlug->SendParameterValueFromUI(i, mPlug->GetParam(i)->GetNormalized());
}

void PresetBar::TakeUserIdentity(const std::string& path) {
  mUserName = PresetStem(path.c_str());
  // The snapshot is taken from the plug-in's present settings, so this must run after a load has
  // been applied or a save has succeeded.
  mUserSnapshot = SettingsSnapshot(*mPlug);
  mHasUserSnapshot = true;
  // Recording -1 drops the factory preset, so later edits to a user preset read "Current settings"
  // and not "Edited: " with an older factory name.
  mPlug->RecordPreset(-1);
  SetDirty(false);
}

bool PresetBar::MatchesUserSnapshot() const { return mHasUserSnapshot && SettingsEqual(*mPlug, mUserSnapshot.data()); }

bool PresetBar::UnchangedSincePreset() const { return mPlug->PresetGeneration() == mPlug->StateGeneration(); }
