// The map's unit systems: cells, fine cells and the two position resolutions convert by
// their one rule each, and positions to cells truncate.
#include "game/map/view/map_units.h"

#include <gtest/gtest.h>

#include "tests/game/map/view/view_test_stage.h"

namespace {

TEST(MapUnits, CellsAndFineCellsConvertByTwo) {
  struct Case {
    MapCell cell;
    FineCell fine;
  };
  // A fine cell is half a cell, so cell (767, 383), the last on the map, starts at fine cell
  // (1534, 766).
  constexpr Case kCases[] = {{{0, 0}, {0, 0}}, {{1, 2}, {2, 4}}, {{767, 383}, {1534, 766}}};
  for (const Case& c : kCases) {
    EXPECT_EQ(MapCellToFineCell(c.cell), c.fine);
    EXPECT_EQ(FineCellToMapCell(c.fine), c.cell);
  }
  // The odd fine cell of a pair falls back to the same cell: 1535 / 2 gives 767.
  EXPECT_EQ(FineCellToMapCell({1535, 767}), (MapCell{767, 383}));
}

TEST(MapUnits, FinePositionsAreSixtyFourACell) {
  struct Case {
    FinePosition position;
    MapCell cell;
  };
  // Each pair straddles a boundary: 63 is still cell 0, 64 opens cell 1, and 49151 is 768 * 64 -
  // 1.
  constexpr Case kCases[] = {{{0, 63}, {0, 0}}, {{64, 127}, {1, 1}}, {{49151, 24575}, {767, 383}}};
  for (const Case& c : kCases) EXPECT_EQ(MapPointToCell(c.position), c.cell);
}

TEST(MapUnits, WorldPositionsTruncateToFineCellsAndPoints) {
  const viewtest::StandardSquareSize square;
  struct Case {
    Vector4 world;
    FineCell fine;
    MapPoint point;
  };
  // A fine cell is 2.5 world units or 512 points, so 2.49 gives 509.95, cut to 509. Negative input
  // truncates towards zero, not down: -1 lands in fine cell 0 and -3 in -1.
  const Case kCases[] = {
      {{0, 9, 0, 1}, {0, 0}, {0, 0}},
      {{2.49f, 0, 2.5f, 1}, {0, 1}, {509, 512}},
      {{3839.9f, 0, 1919.9f, 1}, {1535, 767}, {786411, 393195}},
      {{-1, 0, -3, 1}, {0, -1}, {-204, -614}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(WorldToFineCell(c.world), c.fine) << c.world.x << ", " << c.world.z;
    EXPECT_EQ(WorldToUnitPoint(c.world), c.point) << c.world.x << ", " << c.world.z;
  }
  EXPECT_EQ(kMapWorldWidth, 3840.0f);
  EXPECT_EQ(kMapWorldDepth, 1920.0f);
}

}  // namespace
