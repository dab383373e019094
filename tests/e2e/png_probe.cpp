// Prints a PNG's size and whether it holds more than one colour: "869 652 many". Exit 1 when the
// file cannot be read as a PNG.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_probe FILE.png\n");
    return 2;
  }
  cairo_surface_t* image = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "png_probe: cannot read %s\n", argv[1]);
    cairo_surface_destroy(image);
    return 1;
  }
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  bool many = false;
  for (int y = 0; y < height && !many; ++y)
    for (int x = 0; x < width && !many; ++x)
      many = std::memcmp(data + y * stride + x * 4, data, sizeof(std::uint32_t)) != 0;
  std::printf("%d %d %s\n", width, height, many ? "many" : "one");
  cairo_surface_destroy(image);
  return 0;
}
