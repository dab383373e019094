#pragma once
#include <array>
#include <chrono>
#include <string>

#include "FilterEngine/Params.h"
#include "platform/igraphics/controls/IKnobControlBase.h"
#include "platform/igraphics/core/IBitmap.h"
#include "plugin/editor/FlavorTheme.h"

class Vantrel;

// The editor's rotary control for one parameter, themed per flavour: a sprite-sheet cap turning
// over a still base, a label whose text can follow the flavour and SOURCE, hint texts around the
// TYPE-like knobs and a value readout above the dial, shown for 1.2 s after every change and for
// as long as the knob is held. A full sweep is 600 points of vertical travel. It resets on a
// double click, offers "Enter value..." and "Reset to default" on a right click, and keeps the
// two TWIN cutoffs in ratio while TWIN LINK is on. Its hit rectangle is the given bounds; it
// draws from 26 points above them, where the readout appears. Main thread only.
class ModularKnob : public iplug::igraphics::IKnobControlBase, public FlavorArt {
 public:
  using Clock = std::chrono::steady_clock;  // the editor clock's (IGraphics::Clock)
  static constexpr float kReadoutSpace = 26.f;
  static constexpr auto kReadoutTime = std::chrono::milliseconds(1200);

  struct TypeHints {
    const char* low;
    const char* middle;  // null: the flavour has no middle mode
    const char* high;
  };
  static const std::array<TypeHints, fe::kNumFlavors> typeHints;

  ModularKnob(Vantrel* plug, const iplug::igraphics::IRECT& bounds, fe::PParam param, const char* label, bool big);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const iplug::igraphics::IMouseMod& mod, float lines) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnInit() override;
  void CreateContextMenu(iplug::igraphics::IPopupMenu& menu) override;
  void OnContextSelection(int itemSelected) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  void SetValueFromDelegate(double value, int valIdx = 0) override;
  void SetValueFromUserInput(double value, int valIdx = 0) override;
  bool IsDirty() override;

  void LoadFlavor(int f) override;

  // Keeps the other TWIN cutoff in the ratio this one just moved by (from oldPlain), as a whole
  // gesture on it; nothing unless this is a TWIN cutoff and TWIN LINK is on.
  void LinkCutoff(double oldPlain);
  // The dial's centre and radius for the given bounds (the hit rectangle).
  void KnobGeometry(const iplug::igraphics::IRECT& r, float& cx, float& cy, float& radius) const;
  // Where the readout box sits for the given bounds.
  iplug::igraphics::IRECT ReadoutBox(const iplug::igraphics::IRECT& r) const;
  // The readout's text for the knob's current value.
  std::string ReadoutText() const;
  // The label under the dial, which SPEED, ACID's TYPE and GATE's CUTOFF rename.
  const char* LabelText() const;

  const char* GetLabel() const { return mLabel; }
  bool IsBig() const { return mBig; }
  bool IsReadoutShown() const { return mShowReadout; }

 private:
  int Param() const { return GetParamIdx(); }
  double PlainValue() const;  // the control's value in the parameter's units
  iplug::igraphics::IRECT GivenBounds() const;
  Clock::time_point Now() const;  // the editor's clock
  void ShowReadout();
  void ResetToDefault();
  void DrawLabel(iplug::igraphics::IGraphics& g, int f, float cx, float cy, float radius);
  void DrawDial(iplug::igraphics::IGraphics& g, int f, float cx, float cy, float radius);
  void DrawHints(iplug::igraphics::IGraphics& g, int f, float cx, float cy, float radius);
  void DrawReadout(iplug::igraphics::IGraphics& g, int f, const iplug::igraphics::IRECT& bounds);

  bool mShowReadout = false;
  bool mPrimed = false;
  Clock::time_point mReadoutUntil{};
  const char* mLabel;  // a literal of the layout
  bool mBig;
  Vantrel* mPlug;
  std::array<iplug::igraphics::IBitmap, fe::kNumFlavors> mArt;
  std::array<iplug::igraphics::IBitmap, fe::kNumFlavors> mBase;
};
