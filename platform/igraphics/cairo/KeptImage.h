#pragma once

#include <memory>
#include <string>

#include "platform/igraphics/cairo/ImageData.h"

namespace iplug::igraphics {

// An image in the form the app keeps it, written beside its PNG at build time so that nothing
// is decoded while the editor runs: a small image as premultiplied ARGB32 rows that a surface
// draws straight from the mapped file, a large one (a knob sheet, drawn a cell at a time) as
// PackedPixels' deflated tiles, a cell inflated when it is drawn. Either loads in well under a
// millisecond, whatever the image's size. The pixels are the ones decoding the PNG would give.
//
// The file is in this machine's byte order: it is made by the build that uses it.

// The kept form of "name.png" is "name.png" + this.
inline constexpr const char* kKeptImageSuffix = ".kept";

// Images whose pixels take more than this are kept as tiles: the knobs' sprite sheets. The
// plates and artworks drawn whole are kept as rows.
inline constexpr size_t kKeptAsTilesAboveBytes = size_t{4} << 20;

// Writes straight-alpha RGBA (width x height x 4 bytes) to path in the kept form; false with
// error set when the sizes are not positive or the file cannot be written.
bool WriteKeptImage(const std::string& path, const unsigned char* rgba, int width, int height, std::string& error);

// The image kept at path, mapped rather than read; null when the file is missing, not a regular
// file, or not a whole kept image.
std::shared_ptr<ImageData> LoadKeptImage(const std::string& path);

}  // namespace iplug::igraphics
