#include "game/battle/kaisen_occupancy_grid.h"

#include "engine/core/memory_allocator.h"
#include "game/battle/units/formation_arranger.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

struct GridTestSubUnit : KaisenGridOccupant {};

// The centre of cell (column, row).
IntVec CellMiddle(std::int32_t column, std::int32_t row) {
  return {column * 1024 + 512, row * 1024 + 512};
}

class OccupancyGridTest : public ::testing::Test {
 protected:
  OccupancyGridTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
    for (std::int32_t i = 0; i < 18; ++i) units_[i] = {0, i % 2, i};
  }
  void SetUp() override { ASSERT_TRUE(grid_.Init(&allocator_)); }
  void TearDown() override {
    grid_.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }

  // A new sub-unit of unit u standing in cell (column, row).
  GridTestSubUnit* Place(std::int32_t u, std::int32_t column, std::int32_t row) {
    subUnits_.push_back(std::make_unique<GridTestSubUnit>());
    GridTestSubUnit* s = subUnits_.back().get();
    s->gridUnit = &units_[u];
    grid_.MoveTo(s, CKaisenOccupancyGrid::CellOf(CellMiddle(column, row)));
    return s;
  }

  std::uint32_t MaskAround(IntVec point, std::int32_t radius, std::int32_t side) const {
    std::uint32_t mask = 0;
    grid_.UnitMaskAround(&mask, point, radius, side);
    return mask;
  }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  CKaisenOccupancyGrid grid_;
  std::array<KaisenGridUnit, 18> units_{};
  std::vector<std::unique_ptr<GridTestSubUnit>> subUnits_;
};

TEST_F(OccupancyGridTest, PointsFallIntoCellsClampedToTheGrid) {
  const struct {
    IntVec point;
    std::uint16_t cell;
  } cases[] = {
      {{0, 0}, 0},
      {{-1, -1}, 0},         // negative: column and row 0
      {{-5000, 2048}, 216},  // column 0, row 2
      {{1023, 1024}, 108},   // column 0, row 1
      {{110591, 0}, 107},    // the last unit of column 107
      {{110592, 0}, 107},    // beyond the grid: column 107
      {{2000000, 2000000}, 11663},
      {{5 * 1024 + 7, 9 * 1024}, 5 + 108 * 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CKaisenOccupancyGrid::CellOf(c.point), c.cell) << c.point.x << "," << c.point.y;
  }
}

TEST_F(OccupancyGridTest, SubUnitsMoveBetweenCellsOfTheirSide) {
  GridTestSubUnit* a = Place(0, 3, 3);
  GridTestSubUnit* b = Place(2, 3, 3);
  GridTestSubUnit* enemy = Place(1, 3, 3);
  const std::uint16_t cell = CKaisenOccupancyGrid::CellOf(CellMiddle(3, 3));
  EXPECT_EQ(a->gridCell, cell);
  EXPECT_EQ(grid_.SidePool(0).Count(cell), 2u);
  EXPECT_EQ(grid_.SidePool(1).Count(cell), 1u);
  // Moving to its own cell leaves the order as it was.
  grid_.MoveTo(a, cell);
  EXPECT_EQ(grid_.SidePool(0).Head(cell)->payload, a);
  grid_.MoveTo(a, cell + 1);
  EXPECT_EQ(grid_.SidePool(0).Head(cell)->payload, b);
  EXPECT_EQ(grid_.SidePool(0).Head(cell + 1)->payload, a);
  grid_.Remove(enemy);
  EXPECT_EQ(enemy->gridCell, kKaisenNoCell);
  EXPECT_EQ(grid_.SidePool(1).Count(cell), 0u);
  grid_.Remove(enemy);  // in no cell: nothing
  EXPECT_EQ(grid_.SidePool(0).Total(), 2u);
}

TEST_F(OccupancyGridTest, BlocksOfAUnitThatChangedSidesLeaveTheirOldSidesGrid) {
  GridTestSubUnit* a = Place(0, 8, 8);
  GridTestSubUnit* b = Place(0, 8, 8);
  const std::uint16_t cell = a->gridCell;
  units_[0].side = 1;
  grid_.MoveTo(a, cell + 1);
  grid_.Remove(b);
  EXPECT_EQ(grid_.SidePool(0).Total(), 0u);
  EXPECT_EQ(grid_.SidePool(1).Head(cell + 1)->payload, a);
  EXPECT_EQ(b->gridCell, kKaisenNoCell);
}

TEST_F(OccupancyGridTest, AFullSidePoolLeavesTheSubUnitInNoCell) {
  for (std::uint32_t i = 0; i < kKaisenOccupancyNodes; ++i) Place(0, 10, 10);
  GridTestSubUnit* late = Place(2, 11, 11);
  EXPECT_EQ(late->gridCell, kKaisenNoCell);
  EXPECT_EQ(MaskAround(CellMiddle(11, 11), 0, 0), 0u);
  // The other side's pool is its own.
  EXPECT_NE(Place(1, 11, 11)->gridCell, kKaisenNoCell);
}

TEST_F(OccupancyGridTest, CellOccupiedIgnoresSlotsWithoutOccupancy) {
  const KaisenAnchor outside{0, 0, 0, 0, kKaisenAnchorNoOccupancy};
  const KaisenAnchor plain{0, 0, 0, 0, kKaisenAnchorSpread};
  const std::uint16_t cell = CKaisenOccupancyGrid::CellOf(CellMiddle(6, 6));
  EXPECT_EQ(grid_.CellOccupied(0, cell), 0);
  GridTestSubUnit* a = Place(0, 6, 6);
  a->slotTemplate = &outside;
  EXPECT_EQ(grid_.CellOccupied(0, cell), 0);
  EXPECT_EQ(grid_.CellOccupied(1, cell), 0);
  Place(2, 6, 6)->slotTemplate = &plain;
  EXPECT_EQ(grid_.CellOccupied(0, cell), 1);
  Place(1, 6, 6);  // no slot template: occupies
  EXPECT_EQ(grid_.CellOccupied(1, cell), 1);
}

TEST_F(OccupancyGridTest, LineWalksVisitTheCellsOfTheir512UnitSteps) {
  Place(0, 0, 5);  // the start cell
  Place(2, 1, 5);  // one cell along
  Place(4, 3, 5);  // three cells along
  const IntVec start{600, 5 * 1024 + 100};
  const struct {
    const char* name;
    std::int32_t length;
    std::uint32_t mask;
  } cases[] = {
      {"shorter than a step: no cell", 511, 0},
      {"one step: the start cell only", 512, 1u << 0},
      {"1,023 units: still one step, the end's cell unseen", 1023, 1u << 0},
      {"two steps reach column 1", 1024, (1u << 0) | (1u << 2)},
      {"to column 3 and beyond", 4000, (1u << 0) | (1u << 2) | (1u << 4)},
  };
  for (const auto& c : cases) {
    std::uint32_t mask = 0;
    grid_.UnitMaskOnLine(&mask, start, {start.x + c.length, start.y}, 0, false, true, nullptr,
                         nullptr);
    EXPECT_EQ(mask, c.mask) << c.name;
  }
  // The same walk collecting sub-units, with the unit of column 1 left out.
  KaisenGridOccupant* out[8];
  EXPECT_EQ(grid_.SubUnitsOnLine(out, 0, start, {start.x + 4000, start.y}, 0, false, &units_[2], 8),
            2);
  EXPECT_EQ(out[1]->gridUnit, &units_[4]);
  EXPECT_EQ(grid_.SubUnitsOnLine(out, 0, start, {start.x + 4000, start.y}, 0, false, nullptr, 1),
            1);
}

TEST_F(OccupancyGridTest, StopAtFirstReturnsEveryUnitOfTheFirstOccupiedCell) {
  Place(0, 4, 20);
  Place(2, 4, 20);
  Place(4, 6, 20);
  const IntVec from{512, 20 * 1024 + 512};
  std::uint32_t mask = 0;
  IntVec at{};
  grid_.UnitMaskOnLine(&mask, from, {from.x + 10000, from.y}, 0, true, true, &at, nullptr);
  EXPECT_EQ(mask, (1u << 0) | (1u << 2));
  EXPECT_EQ(CKaisenOccupancyGrid::CellOf(at), CKaisenOccupancyGrid::CellOf(CellMiddle(4, 20)));
  EXPECT_EQ((at.x - from.x) % 512, 0);
  KaisenGridOccupant* out[8];
  EXPECT_EQ(grid_.SubUnitsOnLine(out, 0, from, {from.x + 10000, from.y}, 0, true, nullptr, 8), 2);
}

TEST_F(OccupancyGridTest, LinesCountConcealedEnemiesOnlyWhenAsked) {
  units_[1].flags = kKaisenUnitConcealed;  // side 1
  units_[0].flags = kKaisenUnitConcealed;  // side 0 is always counted
  Place(1, 2, 2);
  Place(3, 2, 2);
  Place(0, 2, 2);
  const IntVec from = CellMiddle(2, 2);
  const IntVec to{from.x + 600, from.y};
  const struct {
    std::int32_t side;
    bool includeConcealed;
    const KaisenGridUnit* exclude;
    std::uint32_t mask;
  } cases[] = {
      {1, false, nullptr, 1u << 3},
      {1, true, nullptr, (1u << 1) | (1u << 3)},
      {1, true, &units_[3], 1u << 1},
      {0, false, nullptr, 1u << 0},
  };
  for (const auto& c : cases) {
    std::uint32_t mask = 0;
    grid_.UnitMaskOnLine(&mask, from, to, c.side, false, c.includeConcealed, nullptr, c.exclude);
    EXPECT_EQ(mask, c.mask) << c.side << c.includeConcealed;
  }
}

TEST_F(OccupancyGridTest, RingsAroundAPointStayInsideTheClampedSquare) {
  // Around column 1 with three cells of radius the square spans columns 0..4: a cell left of
  // column 0 would be the last column of the row above, which must not be read. Both rings
  // walked (1 and 2) are outermost ones and lose the cells nearer than 2 to the bounds.
  Place(0, 107, 9);
  Place(2, 107, 10);
  Place(4, 0, 10);
  Place(6, 2, 11);
  Place(8, 4, 10);  // the square's edge (ring 3) is never walked
  const IntVec point = CellMiddle(1, 10);
  EXPECT_EQ(MaskAround(point, 3 * 1024, 0), (1u << 4) | (1u << 6));
  // Rows are clamped the same way.
  Place(10, 2, 0);
  EXPECT_EQ(MaskAround(CellMiddle(1, 1), 3 * 1024, 0) & (1u << 10), 1u << 10);
  // The mask gathers into what it held.
  std::uint32_t mask = 1u << 17;
  grid_.UnitMaskAround(&mask, point, 0, 0);
  EXPECT_EQ(mask, 1u << 17);
}

TEST_F(OccupancyGridTest, TheOutermostRingsLoseTheirCorners) {
  // Radius four cells around (50, 50): rings 1..3; rings 2 and 3 keep only the cells at
  // least three inside the square [46, 54] along their edge.
  const struct {
    std::int32_t column, row;
    bool seen;
  } cases[] = {
      {50, 50, true},  {49, 49, true},  // ring 1 keeps its corners
      {48, 48, false}, {49, 48, true},  // ring 2: corner cut, (49, 48) is 3 inside
      {50, 47, true},  {49, 47, true},  {47, 47, false},
      {48, 47, false}, {53, 50, true},  {53, 48, false},  // ring 3's right column
      {46, 50, false}, {54, 54, false},                   // ring 4 is not walked
  };
  std::uint32_t unit = 0;
  for (const auto& c : cases) {
    subUnits_.clear();
    grid_.Release();
    ASSERT_TRUE(grid_.Init(&allocator_));
    Place(static_cast<std::int32_t>(unit % 18), c.column, c.row);
    const std::uint32_t mask = MaskAround(CellMiddle(50, 50), 4 * 1024, unit % 18 % 2);
    EXPECT_EQ(mask != 0, c.seen) << c.column << "," << c.row;
    ++unit;
  }
  // The sub-unit query keeps the corners.
  Place(0, 47, 47);
  KaisenGridOccupant* out[4];
  EXPECT_EQ(grid_.SubUnitsAround(out, 0, CellMiddle(50, 50), 4 * 1024, 0, nullptr, 4), 1);
}

TEST_F(OccupancyGridTest, SubUnitsAroundGoRingByRingSkippingAUnitUpToMax) {
  GridTestSubUnit* centre = Place(0, 20, 20);
  Place(2, 20, 20);
  GridTestSubUnit* ring1 = Place(4, 21, 21);
  GridTestSubUnit* ring2 = Place(6, 22, 18);
  KaisenGridOccupant* out[8] = {};
  const IntVec point = CellMiddle(20, 20);
  EXPECT_EQ(grid_.SubUnitsAround(out, 0, point, 4 * 1024, 0, &units_[2], 8), 3);
  EXPECT_EQ(out[0], centre);
  EXPECT_EQ(out[1], ring1);
  EXPECT_EQ(out[2], ring2);
  // Appends after what the caller has, up to max.
  EXPECT_EQ(grid_.SubUnitsAround(out, 1, point, 4 * 1024, 0, nullptr, 3), 3);
  EXPECT_EQ(out[1], centre);
}

}  // namespace
