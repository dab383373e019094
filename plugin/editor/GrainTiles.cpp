/*
 * Lists the grain tiles that touch the window, counting columns and rows from the panel's corner,
 * so tiles left of it or above it have negative indices.
 */
#include "plugin/editor/GrainTiles.h"

namespace vantrel_ui {

namespace {

// Rounds down where C++ division rounds toward zero: FloorDiv(-100, 320) is -1, not 0.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

}  // namespace

std::vector<GrainTile> GrainTiles(int width, int height, int ox, int oy, int f) {
  std::vector<GrainTile> tiles;
  for (int j = FloorDiv(-oy, kGrainTileSize); j < CeilDiv(height - oy, kGrainTileSize); ++j)
    for (int i = FloorDiv(-ox, kGrainTileSize); i < CeilDiv(width - ox, kGrainTileSize); ++i) {
      const int left = ox + kGrainTileSize * i, top = oy + kGrainTileSize * j;
      // At these sizes just tiles (0, 0) and (0, 1) qualify.
      const bool insidePanel = left >= ox && top >= oy && left + kGrainTileSize <= ox + kPanelWidth &&
                               top + kGrainTileSize <= oy + kPanelHeight;
      if (insidePanel) continue;
      const uint32_t hash = GrainHash(i, j, f);
      tiles.push_back({i, j, GrainMirrorsX(hash), GrainMirrorsY(hash)});
    }
  return tiles;
}

}  // namespace vantrel_ui
