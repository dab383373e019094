#pragma once
// How the paper grain is laid over the margins: square tiles aligned on the panel's top left
// corner, each mirrored by a cheap integer hash so one small bitmap never shows a repeat. The
// art generator lays the same tiles over the plate, so the grain runs on across the panel's edge.
#include <cstdint>
#include <vector>

namespace vantrel_ui {

inline constexpr int kGrainTileSize = 320;
inline constexpr int kPanelWidth = 460;
inline constexpr int kPanelHeight = 652;

// Unsigned, so the products of negative tile indices wrap instead of overflowing.
constexpr uint32_t GrainHash(int i, int j, int f) {
  return (static_cast<uint32_t>(j) * 19349663u) ^ (static_cast<uint32_t>(f) * 83492791u) ^
         (static_cast<uint32_t>(i) * 73856093u);
}
constexpr bool GrainMirrorsX(uint32_t hash) { return (hash >> 7) & 1u; }
constexpr bool GrainMirrorsY(uint32_t hash) { return (hash >> 13) & 1u; }

struct GrainTile {
  int i, j;      // column and row; the tile's origin is (ox + 320 i, oy + 320 j)
  bool mirrorX;  // drawn flipped left to right
  bool mirrorY;  // drawn flipped top to bottom
  bool operator==(const GrainTile&) const = default;
};

// Every tile of a width x height editor whose panel sits at (ox, oy), rows then columns, without
// the tiles that lie wholly inside the panel (the plate covers them).
std::vector<GrainTile> GrainTiles(int width, int height, int ox, int oy, int f);

}  // namespace vantrel_ui
