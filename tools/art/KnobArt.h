#pragma once
// The knob images: a sprite sheet of the turning cap at 129 dial positions (value k / 128, rows
// of 12) and the still base drawn under it (well, shadow and scale). The dial's radius is 0.43 of
// a cell, which is how the editor sizes a cell onto a dial.
#include <cairo.h>

#include "plugin/editor/FlavorPalette.h"

namespace art {

inline constexpr int kSpriteColumns = 12;
inline constexpr int kDialPositions = 129;
inline constexpr int kSpriteRows = (kDialPositions + kSpriteColumns - 1) / kSpriteColumns;

// Cells as large as the dials are shown at draw scale 1, so no dial is ever enlarged: the big
// CUTOFF dial is 2 x 77 / 0.86 = 179 points across, the largest small dial 2 x 46 / 0.86 = 107.
inline constexpr int kBigCell = 180;
inline constexpr int kSmallCell = 108;

cairo_surface_t* DrawKnobSheet(const vantrel_ui::FlavorPalette& palette, int cell);
cairo_surface_t* DrawKnobBase(const vantrel_ui::FlavorPalette& palette, int cell);

}  // namespace art
