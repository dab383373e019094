#pragma once
// The panel's background: the plate (460 x 652, opaque) and the paper grain tile laid over the
// margins. The plate's colour field is spanned by the flavour's four margin profiles, so its
// edges are the margins' colours; its rim falls into the panel's drop shadow and it carries the
// same grain tiles as the margins, so nothing changes where the panel meets its margin.
#include <cairo.h>

namespace art {

// 320 x 320, mostly transparent: faint specks of the flavour's ink.
cairo_surface_t* DrawGrain(int flavour);
// grain: the flavour's grain tile, laid over the plate as the editor lays it over the margins.
cairo_surface_t* DrawPlate(int flavour, cairo_surface_t* grain);

}  // namespace art
