#pragma once

#include "platform/igraphics/core/IInput.h"
#include "platform/igraphics/core/IOverlays.h"
#include "platform/igraphics/core/IPopupMenu.h"
#include "platform/igraphics/core/IRECT.h"

#include <functional>
#include <string>
#include <vector>

namespace iplug::igraphics {

class ICanvas;
class IGraphics;

// A pop-up menu drawn over the editor, with its open submenus as further panels. It never
// blocks: the outcome arrives later through the close callback. A menu taller than the window
// scrolls; every panel is kept inside the window, and an item text too long for its panel is
// cut with an ellipsis. Only a full click inside the menu chooses an
// item, so the release of the press that opened it never does.
class PopupMenuOverlay : public IMenuOverlay {
 public:
  // Below anchor (4 points under it), or, when the menu has a chosen item, with that item over
  // the anchor; atPoint puts the menu's top left corner at the anchor's top left instead.
  void Open(ICanvas& canvas, IPopupMenu& menu, const IRECT& anchor, bool atPoint, const IRECT& window,
            CloseFunc onClose) override;
  bool IsOpen() const override { return !mPanels.empty(); }
  void Abandon() override;
  void Cancel() override;
  // Chooses item index of the open (sub)menu menu, as a click on it would; false when menu is
  // not open or the item cannot be chosen. An item with a submenu opens that submenu.
  bool ChooseItem(const IPopupMenu* menu, int index);

  const IPopupMenu* GetMenu() const { return IsOpen() ? mPanels.front().menu : nullptr; }
  int NPanels() const { return static_cast<int>(mPanels.size()); }
  IRECT GetPanelRect(int panel) const;
  // Where item index of a panel is on screen now (empty when scrolled out of view).
  IRECT GetItemRect(int panel, int index) const;
  // The text item index of a panel shows, cut to the panel's width (empty for none).
  std::string GetItemLabel(int panel, int index) const;
  // The highlighted item of the innermost panel, -1 for none.
  int GetHighlightedItem() const;
  float GetScroll(int panel) const;

  void OnMouseDown(float x, float y) override;
  void OnMouseUp(float x, float y) override;
  void OnMouseMove(float x, float y) override;
  void OnMouseWheel(float x, float y, float lines) override;
  void OnKeyDown(const IKeyPress& key) override;

  void Draw(IGraphics& g) override;
  bool IsDirty() const override { return mDirty; }
  void SetClean() override { mDirty = false; }

 private:
  struct Panel {
    IPopupMenu* menu = nullptr;
    IRECT rect;
    std::vector<float> itemTops;      // content coordinates; one more entry: the content height
    std::vector<std::string> labels;  // the item texts as drawn, cut to the panel's width
    float scroll = 0.f;
    int highlight = -1;
  };

  Panel MakePanel(IPopupMenu& menu) const;
  void PlacePanel(Panel& panel, float x, float y) const;
  void FitLabels(Panel& panel) const;
  IRECT ViewRect(const Panel& panel) const;
  bool Scrollable(const Panel& panel) const;
  float MaxScroll(const Panel& panel) const;
  void ScrollBy(Panel& panel, float delta);
  void ScrollToItem(Panel& panel, int index);
  // The innermost panel containing (x, y), -1 for none.
  int PanelAt(float x, float y) const;
  int ItemAt(const Panel& panel, float x, float y) const;
  void OpenSubmenu(int panel, int index);
  void CloseAbove(int panel);
  void Highlight(int panel, int index);
  void MoveHighlight(int step);
  void Activate(int panel, int index);
  void Finish(IPopupMenu* chosen);

  ICanvas* mCanvas = nullptr;
  IRECT mWindow;
  std::vector<Panel> mPanels;
  CloseFunc mOnClose;
  bool mPressInside = false;
  bool mDirty = false;
};

}  // namespace iplug::igraphics
