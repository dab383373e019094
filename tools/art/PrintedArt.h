#pragma once
// The printed illustration of each flavour: drawn in panel points around the front controls,
// then cut and squeezed through the inverse of the editor's slice table into the 460 x 640
// artwork, so that the editor's stretch puts every line back where it was drawn.
#include <cairo.h>

namespace art {

// flavour: fe::FlavorId order. dual: the artwork for the dual controls of TWIN or SCREAM.
cairo_surface_t* DrawPrinted(int flavour, bool dual);

}  // namespace art
