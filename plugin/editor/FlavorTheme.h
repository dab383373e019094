#pragma once
#include <array>

#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IColor.h"

class Vantrel;

namespace iplug::igraphics {
class IControl;
}

namespace vantrel_ui {

// The look of one flavour: its paper and ink and the names of its three images.
struct FlavorTheme {
  iplug::igraphics::IColor paper;
  iplug::igraphics::IColor ink;
  const char* art;    // the big knob's sprite sheet
  const char* small;  // the small knobs' sprite sheet
  const char* plate;  // the panel's background plate
};

// One theme per flavour, in fe::FlavorId order; read-only, shared by every themed control.
extern const std::array<FlavorTheme, fe::kNumFlavors> themes;

inline constexpr std::array<const char*, fe::kNumFlavors> kFlavorNames = {
    "CREAM", "ACID", "SAND", "SCREAM", "LIQUID", "CHAOS", "GATE", "TWIN", "COMB", "WAH", "CHIP"};

// The flavour a control is themed for: FLAVOR's plain value truncated toward zero and clamped
// to the flavour range (CREAM for a value that is not a number).
int ThemeFlavorOf(double flavorValue);
// The same read from the plug-in's FLAVOR; CREAM without a plug-in.
int ThemeFlavor(const Vantrel* plug);
// The same for a control that reaches the plug-in only through its editor.
int ThemeFlavor(const iplug::igraphics::IControl& control);
inline const FlavorTheme& ThemeOf(const Vantrel* plug) { return themes[ThemeFlavor(plug)]; }

}  // namespace vantrel_ui

// The editor's ink before the first theming, and the highlight of the performance controls.
inline constexpr iplug::igraphics::IColor ink{255, 48, 43, 36};
inline constexpr iplug::igraphics::IColor kAmber{255, 255, 189, 76};

// A control whose images depend on the flavour. LoadFlavor loads the images of flavour f once;
// the control keeps every flavour's images it has shown until it is destroyed.
class FlavorArt {
 public:
  virtual ~FlavorArt() = default;
  virtual void LoadFlavor(int f) = 0;
};
