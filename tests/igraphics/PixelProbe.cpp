/*
 * Reads a rendered Cairo surface back as plain channel values for comparison, and ties a test's
 * disk and environment changes to object lifetimes. An image goes from a caller's buffer through a
 * PNG file in the scratch folder to the resource loader, which finds the folder through an
 * environment variable.
 */
#include "PixelProbe.h"

#include "platform/igraphics/cairo/ResourcePaths.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <random>

namespace igraphics_test {

Pixel PixelAt(cairo_surface_t* surface, int x, int y) {
  // Cairo may still hold drawing back, so it must be flushed before the memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  const int a = static_cast<int>(v >> 24);
  // Divides the alpha back out, rounding to nearest: alpha 128 with stored 64 gives (16320 + 64) /
  // 128 = 128. Alpha 0 gives 0, which avoids a division by zero.
  const auto unpremultiply = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
  return {a, unpremultiply((v >> 16) & 0xFF), unpremultiply((v >> 8) & 0xFF), unpremultiply(v & 0xFF)};
}

bool Near(const Pixel& p, int a, int r, int g, int b, int tolerance) {
  return std::abs(p.a - a) <= tolerance && std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  mPath = std::filesystem::temp_directory_path() / ("igraphics-test-" + std::to_string(rd()));
  std::filesystem::create_directories(mPath);
}

ScratchDir::~ScratchDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(mPath, ec);
}

std::string ScratchDir::WriteRgba(const std::string& name, int width, int height, const unsigned char* rgba) const {
  const std::string path = (mPath / name).string();
  stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
  return path;
}

ResourceDirOverride::ResourceDirOverride(const std::filesystem::path& dir) {
  setenv(iplug::igraphics::kResourceDirEnv, dir.c_str(), 1);
}

ResourceDirOverride::~ResourceDirOverride() { unsetenv(iplug::igraphics::kResourceDirEnv); }

}  // namespace igraphics_test
