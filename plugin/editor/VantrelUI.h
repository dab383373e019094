#pragma once
#include "platform/iplug/IGraphicsSeam.h"

class Vantrel;

// Control tags of the editor; every other control has none.
enum VantrelTag : int {
  kTagFlip = 900,     // the front/back flip button
  kTagOutput = 902,   // the OUTPUT knob
  kTagPerform = 903,  // the PERFORM chip, compact editor only
  kTagSource = 904,   // the SOURCE buttons FOLLOW, WAVE, PLAY
};

// The editor's geometry: controls are placed on a design panel 460 x 652 points; a wider
// editor (W > 699) puts the performance surface beside it, a compact one centres the panel.
struct EditorGeometry {
  static constexpr int kPanelWidth = 460;
  static constexpr int kPanelHeight = 652;
  static constexpr int kWideAbove = 699;

  int width = kPanelWidth;
  int height = kPanelHeight;

  bool IsWide() const { return width > kWideAbove; }
  // Room around the panel, where its margins are drawn.
  bool HasMargins() const { return width > kPanelWidth || height > kPanelHeight; }
  // Centring offsets of the panel: horizontal only in a compact editor.
  float OffsetX() const;
  float OffsetY() const;
};

// Removes every control and builds the editor for its current size: the panel, the front and
// back controls, the performance surface, the view chips and the preset bar; then themes it.
// Main thread only.
void MakeVantrelLayout(iplug::igraphics::IGraphics* graphics, Vantrel* plug);

// Shows and hides the control groups for the flavour, the dual switches, SOURCE, the side and
// perform mode, places the OUTPUT knob and themes every control. Main thread only.
void RefreshVantrelTheme(iplug::igraphics::IGraphics* graphics, Vantrel* plug);
