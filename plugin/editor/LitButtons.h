#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/igraphics/core/IControl.h"

class Vantrel;

namespace iplug::igraphics {
class IGraphics;
}

namespace vantrel_ui {

// Paints one illuminated cap in r and returns its face (the part inside the border), where
// callers place their own marks. A pressed cap's face sinks by one point.
iplug::igraphics::IRECT DrawLitCap(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, const char* text,
                                   bool lit, bool pressed, float fontSize);

}  // namespace vantrel_ui

// A row of illuminated caps stepping one parameter: with one label a toggle (or, on PING, a
// momentary button), with several a choice whose value k / (n - 1) lights button k. Bound to no
// parameter and given an action it is the front/back flip button, reading "front" while lit.
// A title, when given, sits in the top 20 points and the buttons 21 points below the top.
// Main thread only.
class LitButtons : public iplug::igraphics::IControl {
 public:
  static constexpr float kTitleHeight = 20.f;
  static constexpr float kTitledButtonsTop = 21.f;

  LitButtons(Vantrel* plug, const iplug::igraphics::IRECT& bounds, int param, std::initializer_list<const char*> labels,
             const char* title = "", iplug::igraphics::IActionFunction action = nullptr);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTouchCancelled(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  const std::vector<std::string>& GetLabels() const { return mLabels; }
  const std::string& GetTitle() const { return mTitle; }
  bool IsPressed() const { return mPressed; }
  // Whether button i shows lit for the current value.
  bool IsLit(int i) const;

 private:
  int NButtons() const { return static_cast<int>(mLabels.size()); }
  double ValueForPressAt(float x) const;
  void Release();

  Vantrel* mPlug;
  std::vector<std::string> mLabels;
  std::string mTitle;
  bool mPressed = false;
};
