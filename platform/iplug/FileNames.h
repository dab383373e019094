#pragma once
#include <cstddef>
#include <string>

namespace iplug {

// The longest file name (one path component) the usual Linux file systems take, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;

// path with its file name cut to kMaxFileNameBytes, so a long typed name still saves: whole
// UTF-8 characters are dropped from the end of the name before its extension ext (".tlpreset"),
// which stays; without that extension the whole name is cut. A name that fits is kept as it is.
std::string FitFileName(const std::string& path, const std::string& ext);

}  // namespace iplug
