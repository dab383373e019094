// The margin grain: which tiles an editor size draws, and how each one is mirrored. Negative
// tile indices (a panel centred in a larger window) must wrap in 32 bits like any other.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/editor/GrainTiles.h"

namespace {

using vantrel_ui::GrainTile;
using vantrel_ui::GrainTiles;

TEST(GrainTiles, HashWrapsForNegativeIndices) {
  struct Case {
    int i, j, f;
    uint32_t hash;
    bool mirrorX, mirrorY;
  };
  const Case cases[] = {
      {-1, 0, 0, 4221111203u, true, false}, {0, -1, 0, 4275617633u, false, true}, {-1, -1, 2, 213011372u, true, false},
      {-1, 2, 3, 4147803576u, true, true},  {1, 0, 0, 73856093u, false, true},    {2, 2, 7, 676763525u, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << "," << c.j << " f" << c.f);
    const uint32_t hash = vantrel_ui::GrainHash(c.i, c.j, c.f);
    EXPECT_EQ(hash, c.hash);
    EXPECT_EQ(vantrel_ui::GrainMirrorsX(hash), c.mirrorX);
    EXPECT_EQ(vantrel_ui::GrainMirrorsY(hash), c.mirrorY);
  }
}

std::vector<std::pair<int, int>> Indices(const std::vector<GrainTile>& tiles) {
  std::vector<std::pair<int, int>> out;
  for (const GrainTile& t : tiles) out.emplace_back(t.i, t.j);
  return out;
}

TEST(GrainTiles, TilesCoveredByThePanelAreLeftOut) {
  using Ij = std::vector<std::pair<int, int>>;
  // The expanded editor: the right margin and the strip below the panel's third row.
  EXPECT_EQ(Indices(GrainTiles(869, 652, 0, 0, 0)), (Ij{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
  // A 520 x 700 window centres the panel at (30, 24): tiles reach back to -1 on both axes.
  EXPECT_EQ(Indices(GrainTiles(520, 700, 30, 24, 0)),
            (Ij{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}, {-1, 2}, {0, 2}, {1, 2}}));
  // The flavour changes the mirroring, never the list.
  const auto sand = GrainTiles(520, 700, 30, 24, 2);
  EXPECT_EQ(Indices(sand), Indices(GrainTiles(520, 700, 30, 24, 0)));
  EXPECT_EQ(sand.front(), (GrainTile{-1, -1, true, false}));
}

}  // namespace
