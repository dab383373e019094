#pragma once
// The real plug-in with its editor open headless and HOME in a temporary folder: the preset bar
// is driven through the context's input routing, and the file prompt is answered by the test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FilterEngine/FactoryPresets.h"
#include "platform/igraphics/overlays/PopupMenuOverlay.h"
#include "plugin/editor/PresetBar.h"
#include "plugin/presets/PresetFiles.h"
#include "tests/plugin/editor/EditorFixture.h"
#include "tests/support/FileSystemKit.h"

namespace plugin_test {

using iplug::igraphics::EFileAction;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IPopupMenu;
using iplug::igraphics::IRECT;

struct PromptCall {
  std::string name, folder;
  EFileAction action;
  std::string ext;
};

class PresetBarTest : public ::testing::Test {
 protected:
  PresetBarTest()
      : scopedHome(home.path().string()),
        g(OpenRealEditor(plug, Vantrel::kExpandedWidth, Vantrel::kEditorHeight)),
        bar(*ControlsOf<PresetBar>(g).at(0)) {
    g.SetFilePromptHandler(
        [this](const std::string& name, const std::string& folder, EFileAction action, const std::string& ext) {
          prompts.push_back({name, folder, action, ext});
          return answer ? answer(name, folder) : std::string();
        });
  }

  // The prompt answers with the proposed name in the proposed folder, as OK would.
  void AnswerWithProposal() {
    answer = [](const std::string& name, const std::string& folder) { return folder + "/" + name; };
  }
  void AnswerWith(const std::string& path) {
    answer = [path](const std::string&, const std::string&) { return path; };
  }

  const IRECT& Bar() const { return bar.GetTargetRECT(); }
  void ClickPrevious() { Click(g, Bar().L + 2.f, Bar().MH()); }
  void ClickNext() { Click(g, Bar().R - 2.f, Bar().MH()); }
  void OpenMenu() { Click(g, Bar().MW(), Bar().MH()); }

  // Opens the menu with a click on the bar and clicks the first item that fits; false (the menu
  // dismissed) when there is none or it cannot be chosen.
  bool ChooseItem(const std::function<bool(const IPopupMenu::Item&)>& fits) {
    OpenMenu();
    const IPopupMenu* menu = g.GetPopupMenu().GetMenu();
    if (!menu) return false;
    for (int i = 0; i < menu->NItems(); ++i) {
      if (menu->GetItem(i)->GetIsSeparator() || !fits(*menu->GetItem(i))) continue;
      IRECT item = g.GetPopupMenu().GetItemRect(0, i);
      const IRECT panel = g.GetPopupMenu().GetPanelRect(0);
      for (int turns = 0; item.H() < 4.f && turns < 100; ++turns) {  // scrolled out of view
        g.OnMouseWheel(panel.MW(), panel.MH(), iplug::igraphics::IMouseMod(), -1.f);
        item = g.GetPopupMenu().GetItemRect(0, i);
      }
      Click(g, item.MW(), item.MH());
      if (!g.IsMenuOpen()) return true;
      break;  // the item cannot be chosen
    }
    g.GetPopupMenu().Cancel();
    return false;
  }
  bool Choose(const std::string& text) {
    return ChooseItem([&](const IPopupMenu::Item& item) { return item.GetText() == text; });
  }
  bool ChooseUserFile(const std::string& stem) {
    return ChooseItem([&](const IPopupMenu::Item& item) {
      return item.GetTag() >= PresetBar::kTagFirstUserFile && item.GetText() == stem;
    });
  }

  // A change made by the user, as a knob sends it.
  void Turn(int paramIdx, double plainValue) {
    plug.SendParameterValueFromUI(paramIdx, plug.GetParam(paramIdx)->ToNormalized(plainValue));
  }

  double Value(int paramIdx) const { return plug.GetParam(paramIdx)->Value(); }
  static const char* FactoryName(int index) { return fe::FactoryPresets()[index].name; }

  // The shown text, as the frame poll sees it.
  std::string Shown() {
    bar.IsDirty();
    return bar.ShownText();
  }

  test_support::TempFolder home;
  test_support::ScopedHome scopedHome;
  GesturePlug plug;
  IGraphics& g;
  PresetBar& bar;
  std::vector<PromptCall> prompts;
  std::function<std::string(const std::string& name, const std::string& folder)> answer;
};

}  // namespace plugin_test
