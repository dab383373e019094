#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

// Reads pixels of a Cairo ARGB32 surface back as straight-alpha channels, and makes scratch
// folders with images for the resource loader.
namespace igraphics_test {

struct Pixel {
  int a, r, g, b;
};

Pixel PixelAt(cairo_surface_t* surface, int x, int y);
bool Near(const Pixel& p, int a, int r, int g, int b, int tolerance = 3);

// A fresh folder under the system temp folder, removed by its destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& Path() const { return mPath; }
  // Writes a width × height PNG whose every pixel is filled by fill(x, y, rgba[4]).
  template <typename Fill>
  std::string WritePng(const std::string& name, int width, int height, Fill fill) const;

 private:
  std::string WriteRgba(const std::string& name, int width, int height, const unsigned char* rgba) const;
  std::filesystem::path mPath;
};

template <typename Fill>
std::string ScratchDir::WritePng(const std::string& name, int width, int height, Fill fill) const {
  std::string rgba(static_cast<size_t>(width * height * 4), '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      fill(x, y, reinterpret_cast<unsigned char*>(&rgba[static_cast<size_t>((y * width + x) * 4)]));
  return WriteRgba(name, width, height, reinterpret_cast<const unsigned char*>(rgba.data()));
}

// Points the resource loader at a folder for the life of the object.
class ResourceDirOverride {
 public:
  explicit ResourceDirOverride(const std::filesystem::path& dir);
  ~ResourceDirOverride();
};

}  // namespace igraphics_test
