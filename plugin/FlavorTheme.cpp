/*
 * Holds the table of flavour looks and turns the plug-in's flavour parameter into a flavour index.
 * The overload for a control finds the plug-in through the control's delegate and hands it to the
 * pointer overload, which falls back to cream.
 */
#include "plugin/FlavorTheme.h"

#include <algorithm>
#include <cmath>

#include "platform/igraphics/core/IControl.h"
#include "plugin/Vantrel.h"

namespace vantrel_ui {

namespace {

constexpr iplug::igraphics::IColor Rgb(int r, int g, int b) { return {255, r, g, b}; }

}  // namespace

// std::array accepts too few rows silently and zero-fills the rest, so a new flavour needs its row
// here.
const std::array<FlavorTheme, fe::kNumFlavors> themes = {{
    {Rgb(220, 213, 192), Rgb(40, 35, 27), "cream.png", "cream-small.png", "cream-plate.png"},
    {Rgb(230, 232, 225), Rgb(37, 48, 30), "acid.png", "acid-small.png", "acid-plate.png"},
    {Rgb(31, 33, 29), Rgb(235, 204, 71), "sand.png", "sand-small.png", "sand-plate.png"},
    {Rgb(25, 28, 27), Rgb(230, 232, 213), "scream.png", "scream-small.png", "scream-plate.png"},
    {Rgb(26, 65, 77), Rgb(220, 235, 232), "liquid.png", "liquid-small.png", "liquid-plate.png"},
    {Rgb(41, 79, 103), Rgb(233, 227, 214), "chaos.png", "chaos-small.png", "chaos-plate.png"},
    {Rgb(231, 227, 209), Rgb(40, 64, 73), "gate.png", "gate-small.png", "gate-plate.png"},
    {Rgb(196, 202, 203), Rgb(33, 40, 36), "twin.png", "twin-small.png", "twin-plate.png"},
    {Rgb(150, 163, 135), Rgb(36, 44, 30), "comb.png", "comb-small.png", "comb-plate.png"},
    {Rgb(92, 33, 36), Rgb(240, 226, 198), "wah.png", "wah-small.png", "wah-plate.png"},
    {Rgb(62, 50, 128), Rgb(226, 222, 252), "chip.png", "chip-small.png", "chip-plate.png"},
}};

int ThemeFlavor(const Vantrel* plug) {
  if (!plug) return fe::kFlavorCream;
  const double value = plug->GetParam(fe::kFlavor)->Value();
  // std::clamp lets NaN through, and casting NaN to int is undefined.
  if (!std::isfinite(value)) return fe::kFlavorCream;
  // Clamped before the cast so a huge value cannot overflow int: 2.9 gives 2, -3 gives 0.
  return static_cast<int>(std::clamp(std::trunc(value), 0.0, static_cast<double>(fe::kNumFlavors - 1)));
}

// A delegate of another type casts to null and so yields cream.
int ThemeFlavor(const iplug::igraphics::IControl& control) {
  return ThemeFlavor(dynamic_cast<const Vantrel*>(control.GetDelegate()));
}

}  // namespace vantrel_ui
