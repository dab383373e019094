/*
 * Builds the table of themes from the shared palettes and turns the FLAVOR parameter into an index
 * into it. The overloads of ThemeFlavor all end in ThemeFlavorOf or in CREAM, so their result can
 * index any per-flavour array without a further check.
 */
#include "plugin/editor/FlavorTheme.h"

#include <algorithm>
#include <cmath>

#include "platform/igraphics/core/IControl.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorPalette.h"

namespace vantrel_ui {

namespace {

static_assert(kNumPalettes == fe::kNumFlavors, "one palette per flavour");

iplug::igraphics::IColor Opaque(const Rgb& c) { return {255, c.r, c.g, c.b}; }

// The colours come from the palette the art generator draws with.
FlavorTheme ThemeFrom(int f, const char* art, const char* small, const char* plate) {
  const FlavorPalette& palette = kPalettes[static_cast<size_t>(f)];
  return {Opaque(palette.paper), Opaque(palette.ink), art, small, plate};
}

}  // namespace

// A row's position is its index, while its argument picks the palette, so the rows must follow
// fe::FlavorId order or a flavour would get another's look.
const std::array<FlavorTheme, fe::kNumFlavors> themes = {{
    ThemeFrom(fe::kFlavorCream, "cream.png", "cream-small.png", "cream-plate.png"),
    ThemeFrom(fe::kFlavorAcid, "acid.png", "acid-small.png", "acid-plate.png"),
    ThemeFrom(fe::kFlavorSand, "sand.png", "sand-small.png", "sand-plate.png"),
    ThemeFrom(fe::kFlavorScream, "scream.png", "scream-small.png", "scream-plate.png"),
    ThemeFrom(fe::kFlavorLiquid, "liquid.png", "liquid-small.png", "liquid-plate.png"),
    ThemeFrom(fe::kFlavorChaos, "chaos.png", "chaos-small.png", "chaos-plate.png"),
    ThemeFrom(fe::kFlavorGate, "gate.png", "gate-small.png", "gate-plate.png"),
    ThemeFrom(fe::kFlavorTwin, "twin.png", "twin-small.png", "twin-plate.png"),
    ThemeFrom(fe::kFlavorComb, "comb.png", "comb-small.png", "comb-plate.png"),
    ThemeFrom(fe::kFlavorWah, "wah.png", "wah-small.png", "wah-plate.png"),
    ThemeFrom(fe::kFlavorChip, "chip.png", "chip-small.png", "chip-plate.png"),
}};

int ThemeFlavorOf(double flavorValue) {
  // Infinities become CREAM too. NaN has to be caught here, since it would pass through the clamp
  // and has no valid conversion to int.
  if (!std::isfinite(flavorValue)) return fe::kFlavorCream;
  // Clamped while still a double, so the cast cannot overflow: 2.9 gives 2, -3 gives 0 and 40
  // gives 10.
  return static_cast<int>(std::clamp(std::trunc(flavorValue), 0.0, static_cast<double>(fe::kNumFlavors - 1)));
}

int ThemeFlavor(const Vantrel* plug) {
  return plug ? ThemeFlavorOf(plug->GetParam(fe::kFlavor)->Value()) : fe::kFlavorCream;
}

int ThemeFlavor(const iplug::igraphics::IControl& control) {
  // The cast yields null when the delegate is not a Vantrel, which again means CREAM.
  return ThemeFlavor(dynamic_cast<const Vantrel*>(control.GetDelegate()));
}

}  // namespace vantrel_ui
