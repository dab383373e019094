#pragma once
#include <string>
#include <vector>

#include "platform/igraphics/core/IControl.h"
#include "platform/igraphics/core/IPopupMenu.h"
#include "plugin/presets/PresetIdentity.h"

class Vantrel;

// The strip at the top of the editor that names the current settings and steps through and
// opens the presets: the arrows step through the factory presets, the middle opens the menu of
// factory presets, the user's preset files, "Save preset..." and "Load preset...". The name it
// shows is recomputed at every frame poll, so it follows edits without being told. Main thread
// only (editor events, the frame poll and the file prompt).
class PresetBar : public iplug::igraphics::IControl {
 public:
  inline static const iplug::igraphics::IRECT kBox{90.f, 5.f, 370.f, 31.f};
  // Width of each arrow zone at the ends of the bar.
  static constexpr float kArrowZone = 30.f;

  // Menu item tags besides the factory presets' own indices.
  static constexpr int kTagSave = 23;
  static constexpr int kTagLoad = 24;
  static constexpr int kTagFirstUserFile = 25;
  static constexpr int kTagInert = -1;  // the title and the placeholder

  explicit PresetBar(Vantrel* plug);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const iplug::igraphics::IKeyPress& key) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  bool IsDirty() override;

  // Loads factory preset index; a negative or unknown index does nothing.
  void Load(int index);
  // The lowest index of a factory preset equal to the current settings, or -1.
  int Matching() const;
  // The name to show: the user preset, a factory preset, "Edited: " and the factory preset
  // last loaded, or "Current settings".
  std::string Identity() const;
  // Loads a user preset file; a file that is refused changes nothing.
  void LoadUserPresetFile(const std::string& path);

  // The menu as last built (for the UI-script driver and tests).
  const iplug::igraphics::IPopupMenu& GetMenu() const { return mMenu; }
  // The text the bar shows: Identity(), or the note of a failed save or load.
  std::string ShownText() const;

 private:
  void StepBy(int direction);
  void OpenMenu();
  void BuildMenu();
  void SavePreset();
  // Sends every parameter's value as a user change, as a preset load does (no gesture bracket).
  void SendAllValues();
  // Remembers the user preset at path as the one last loaded or saved.
  void TakeUserIdentity(const std::string& path);
  // Shows note in place of the name until the name itself changes or the bar is used again.
  void ShowNote(const char* note);
  bool MatchesUserSnapshot() const;
  bool UnchangedSincePreset() const;

  Vantrel* mPlug;
  iplug::igraphics::IPopupMenu mMenu;
  std::string mShownText;
  std::vector<std::string> mUserFiles;
  std::string mUserName;
  PresetValues mUserSnapshot{};
  bool mHasUserSnapshot = false;
  // A failed save or load is shown in place of the name (empty: none).
  std::string mNote;
  std::string mIdentityAtNote;
};
