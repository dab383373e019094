#pragma once
#include <string>

#include "platform/igraphics/core/IColor.h"
#include "platform/igraphics/controls/IKnobControlBase.h"
#include "platform/igraphics/controls/IVStyle.h"

// The pieces of the test card that stands in for the editor until it exists: a paper look drawn
// with the UI layer's own primitives, vector knobs and a flavour field, all bound to parameters.

inline constexpr iplug::igraphics::IColor kCardPaper(255, 238, 230, 214);
inline constexpr iplug::igraphics::IColor kCardInk(255, 46, 38, 30);
inline constexpr iplug::igraphics::IColor kCardAmber(255, 232, 150, 40);
inline constexpr iplug::igraphics::IColor kCardField(255, 230, 222, 204);

// The stock vector controls in the card's paper and ink.
iplug::igraphics::IVStyle CardStyle();

// The whole window in a paper gradient with a vignette, and an inner card raised on a shadow.
class CardBackdrop : public iplug::igraphics::IControl {
 public:
  CardBackdrop(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IRECT& card);
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  iplug::igraphics::IRECT mCard;
};

// A vector knob with its parameter's name and value under the dial. A drag turns it; a double
// click opens a text entry over the value so it can be typed.
class CardKnob : public iplug::igraphics::IKnobControlBase {
 public:
  CardKnob(const iplug::igraphics::IRECT& bounds, int paramIdx);
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  iplug::igraphics::IRECT GetValueRect() const { return mRECT.GetFromBottom(20.f); }
  // The display of the knob's own value with the parameter's unit: "1200.00 Hz".
  std::string GetValueText() const;

 private:
  iplug::igraphics::IRECT DialRect() const { return mRECT.GetReducedFromBottom(40.f); }
};

// A field showing an enumerated parameter's current entry; a click opens the list of entries,
// with the current one over the field, and the choice sets the parameter.
class CardChoiceField : public iplug::igraphics::IControl {
 public:
  CardChoiceField(const iplug::igraphics::IRECT& bounds, int paramIdx);
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  // The entry the field's own value stands for: "CREAM".
  std::string GetChoiceText() const;
};
