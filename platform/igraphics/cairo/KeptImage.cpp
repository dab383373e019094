/*
 * Writes and reads a file made of a fixed header followed by pixels in one of two forms.
 * WriteKeptImage picks the form by size; LoadKeptImage checks the header and hands the mapping to
 * RowsImage or TilesImage. Neither copies pixels on loading: the resulting image holds a reference
 * to the MappedFile and reads from it. What WriteRows and WriteTiles lay down must match byte for
 * byte what those two readers expect.
 */
#include "platform/igraphics/cairo/KeptImage.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/igraphics/cairo/MappedFile.h"
#include "platform/igraphics/cairo/PackedPixels.h"

namespace iplug::igraphics {
namespace {

constexpr char kMagic[8] = {'T', 'L', 'K', 'E', 'P', 'T', '1', '\n'};

enum class Form : uint32_t { Rows = 1, Tiles = 2 };

// The header, padded so that the rows after it start 16-byte aligned, as pixman likes them.
struct Header {
  char magic[8];
  uint32_t form;
  uint32_t width;
  uint32_t height;
  uint32_t tileSize;
  uint32_t reserved[2];
};
static_assert(sizeof(Header) == 32);

// The most pixels an image may have: its rows must fit what cairo and a size_t hold.
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

bool WriteAll(std::FILE* file, const void* data, size_t size) { return std::fwrite(data, 1, size, file) == size; }

bool WriteRows(std::FILE* file, const unsigned char* rgba, int width, int height) {
  // Premultiplied as a decode premultiplies, so the kept pixels are the decoded ones.
  auto image = ImageData::FromRGBA(rgba, width, height);
  if (!image) return false;
  cairo_surface_t* surface = image->Surface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  // Only width * 4 bytes of each row are written, so the file has no padding between rows, as
  // RowsImage requires.
  for (int y = 0; y < height; ++y)
    if (!WriteAll(file, data + y * stride, static_cast<size_t>(width) * 4)) return false;
  return true;
}

// After the header come one 64-bit offset for each tile plus the end, then the deflated tiles. The
// offsets are widened to uint64_t so that the file does not depend on the width of size_t.
bool WriteTiles(std::FILE* file, const unsigned char* rgba, int width, int height) {
  auto packed = PackedPixels::FromRGBA(rgba, width, height);
  const std::vector<uint64_t> starts(packed->TileStarts().begin(), packed->TileStarts().end());
  return WriteAll(file, starts.data(), starts.size() * sizeof(uint64_t)) &&
         WriteAll(file, packed->Bytes(), packed->PackedBytes());
}

// The surface drawn straight from the mapping, which it keeps alive.
std::shared_ptr<ImageData> RowsImage(const std::shared_ptr<MappedFile>& file, const Header& header) {
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  const size_t stride = static_cast<size_t>(width) * 4;
  // The size must match exactly: 100 x 50 pixels need 32 + 400 * 50 = 20032 bytes. The stride must
  // also be the one cairo wants, as the surface uses the rows in place.
  if (file->Size() != sizeof(Header) + stride * height ||
      static_cast<int>(stride) != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width))
    return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(file->Data() + sizeof(Header), CAIRO_FORMAT_ARGB32,
                                                                 width, height, static_cast<int>(stride));
  static cairo_user_data_key_t mappingKey;
  // A heap copy of the shared_ptr travels with the surface; cairo runs the callback when the
  // surface is destroyed, which drops this hold on the mapping.
  auto* keepAlive = new std::shared_ptr<MappedFile>(file);
  if (cairo_surface_set_user_data(surface, &mappingKey, keepAlive, [](void* owner) {
        delete static_cast<std::shared_ptr<MappedFile>*>(owner);
      }) != CAIRO_STATUS_SUCCESS)
    delete keepAlive;
  return ImageData::FromSurface(surface);
}

std::shared_ptr<ImageData> TilesImage(const std::shared_ptr<MappedFile>& file, const Header& header) {
  // The table has one entry per tile, so a file cut with another tile size would be unpacked with
  // the wrong bounds.
  if (header.tileSize != static_cast<uint32_t>(PackedPixels::kTileSize)) return nullptr;
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  const size_t tiles = PackedPixels::TileCount(width, height);
  const size_t tableBytes = (tiles + 1) * sizeof(uint64_t);
  if (file->Size() < sizeof(Header) + tableBytes) return nullptr;
  std::vector<uint64_t> table(tiles + 1);
  std::memcpy(table.data(), file->Data() + sizeof(Header), tableBytes);
  const size_t dataStart = sizeof(Header) + tableBytes;
  return ImageData::FromPacked(PackedPixels::FromTiles(width, height, file->Data() + dataStart,
                                                       file->Size() - dataStart,
                                                       std::vector<size_t>(table.begin(), table.end()), file));
}

}  // namespace

bool WriteKeptImage(const std::string& path, const unsigned char* rgba, int width, int height, std::string& error) {
  if (!rgba || width <= 0 || height <= 0 || static_cast<uint64_t>(width) * height > kMaxPixels) {
    error = "no image of that size";
    return false;
  }
  // A 1024 x 1024 image takes exactly 4194304 bytes and stays as rows; 1025 x 1024 goes to tiles.
  const bool tiles = static_cast<size_t>(width) * height * 4 > kKeptAsTilesAboveBytes;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.form = static_cast<uint32_t>(tiles ? Form::Tiles : Form::Rows);
  header.width = static_cast<uint32_t>(width);
  header.height = static_cast<uint32_t>(height);
  header.tileSize = tiles ? PackedPixels::kTileSize : 0;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(file, &header, sizeof header) &&
            (tiles ? WriteTiles(file, rgba, width, height) : WriteRows(file, rgba, width, height));
  // Closing flushes the buffered bytes, so its result counts too; it runs even when a write
  // failed.
  ok &= std::fclose(file) == 0;
  if (!ok) error = std::strerror(errno);
  return ok;
}

std::shared_ptr<ImageData> LoadKeptImage(const std::string& path) {
  std::shared_ptr<MappedFile> file = MappedFile::Open(path);
  if (!file || file->Size() < sizeof(Header)) return nullptr;
  Header header;
  std::memcpy(&header, file->Data(), sizeof header);
  // With neither side 0, the pixel limit also holds each side to 2^28, so the readers' casts to
  // int stay positive.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.width == 0 || header.height == 0 ||
      header.width > static_cast<uint32_t>(std::numeric_limits<int>::max() / 4) ||
      uint64_t{header.width} * header.height > kMaxPixels)
    return nullptr;
  switch (static_cast<Form>(header.form)) {
    case Form::Rows:
      return RowsImage(file, header);
    case Form::Tiles:
      return TilesImage(file, header);
  }
  return nullptr;
}

}  // namespace iplug::igraphics
