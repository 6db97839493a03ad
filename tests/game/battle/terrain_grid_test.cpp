#include "game/battle/terrain_grid.h"

#include "engine/core/memory_allocator.h"
#include "game/core/param_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace {

using battle_math::IntVec;

// World x or z to the cell coordinate it lies at (the grid starts at world 185, 2.5 world
// units per cell at the default map square).
double CellCoordinate(float world) { return (double{world} - 185.0) / 2.5; }

// A stage whose ground is a function of the cell coordinates; water at height 0.
class FunctionStage final : public IKaisenStageTerrain {
 public:
  explicit FunctionStage(std::function<float(double, double)> ground)
      : ground_(std::move(ground)) {}
  float GroundHeight(float worldX, float worldZ) override {
    return ground_(CellCoordinate(worldX), CellCoordinate(worldZ));
  }
  float WaterHeight(float, float) override { return 0.0f; }
  bool TriangleHeight(float worldX, float worldZ, float* height) override {
    if (worldX < 0.0f) return false;
    *height = GroundHeight(worldX, worldZ) + 100.0f;
    return true;
  }
  bool PickMouseWorldPoint(Vector4* world) override {
    if (!mouse) return false;
    *world = mouseWorld;
    return true;
  }
  bool mouse = false;
  Vector4 mouseWorld{};

 private:
  std::function<float(double, double)> ground_;
};

// Plateau at 2 for columns below 40, a slope of 1 per cell to column 60, a gentle slope of
// 0.1 per cell to column 80, and ground under the water from there on.
float TerracedGround(double cx, double) {
  const double x = std::floor(cx + 1e-6);
  if (x < 40) return 2.0f;
  if (x < 60) return static_cast<float>(2.0 + (x - 40));
  if (x < 80) return static_cast<float>(22.0 + (x - 60) * 0.1);
  return -1.0f;
}

// Nowhere flat: rises 0.3 per cell along x and curves along z.
float RollingGround(double cx, double cz) {
  return static_cast<float>(1.0 + 0.3 * cx + 0.002 * cz * cz);
}

class TerrainGridTest : public ::testing::Test {
 protected:
  TerrainGridTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override {
    savedSquare_ = GetParam(ParamId::szSQUARE);
    SetParam(ParamId::szSQUARE, 1024);
  }
  void TearDown() override { SetParam(ParamId::szSQUARE, savedSquare_); }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  std::int32_t savedSquare_ = 0;
};

TEST_F(TerrainGridTest, FlagsFollowTheHeightsWithRowAndColumn107Unflagged) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  const std::uint8_t flat = kKaisenCellFlat, steep = kKaisenCellSteep, land = kKaisenCellLand,
                     border = kKaisenCellBorder;
  const struct {
    std::int32_t x, z;
    std::uint8_t flags;
  } cases[] = {
      {10, 50, flat | land},          // plateau
      {50, 50, steep | land},         // 1 per cell
      {70, 50, land},                 // 0.1 per cell: neither flat nor steep
      {90, 50, flat},                 // under water: the surface is the water
      {0, 0, border | flat | land},   // corner of the plateau
      {1, 50, border | flat | land},  // two cells from the edge
      {2, 50, flat | land},
      {105, 50, flat},
      {106, 50, border | flat},
      {107, 50, border},         // column 107: no neighbours, neither flag
      {50, 107, border | land},  // row 107 on the slope: not steep
      {107, 107, border},
  };
  for (const auto& c : cases) {
    const KaisenTerrainCell* cell = grid.CellAt(c.x, c.z);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->flags, c.flags) << c.x << "," << c.z;
    EXPECT_EQ(cell->x, c.x);
    EXPECT_EQ(cell->z, c.z);
  }
  EXPECT_FLOAT_EQ(grid.CellAt(45, 3)->height, 7.0f);
  EXPECT_FLOAT_EQ(grid.CellAt(95, 3)->height, 0.0f);
  EXPECT_FLOAT_EQ(grid.LowestHeight(), 0.0f);
  EXPECT_FLOAT_EQ(grid.HighestHeight(), 23.9f);
}

TEST_F(TerrainGridTest, CellHeightsInterpolateBilinearly) {
  FunctionStage stage(RollingGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  std::mt19937 random(42);
  std::uniform_int_distribution<std::int32_t> coordinate(0, 107 * 1024 - 1);
  for (int i = 0; i < 20; ++i) {
    const IntVec g{coordinate(random), coordinate(random)};
    const std::int32_t x = g.x / 1024, z = g.y / 1024;
    const double h00 = grid.CellAt(x, z)->height, h10 = grid.CellAt(x + 1, z)->height;
    const double h01 = grid.CellAt(x, z + 1)->height, h11 = grid.CellAt(x + 1, z + 1)->height;
    const double fx0 = g.x - 1024.0 * x, fx1 = 1024.0 * (x + 1) - g.x;
    const double fz0 = g.y - 1024.0 * z, fz1 = 1024.0 * (z + 1) - g.y;
    const double expected =
        (h00 * fx1 * fz1 + h01 * fx1 * fz0 + h10 * fx0 * fz1 + h11 * fx0 * fz0) / 1048576.0;
    const Vector4 world = grid.GridToWorld(g, true, KaisenHeightMode::Cells);
    EXPECT_NEAR(world.y, expected, 1e-4 * std::fabs(expected)) << g.x << "," << g.y;
  }
  // A corner interpolates to its own height; row 107 returns the cell's own height.
  EXPECT_FLOAT_EQ(grid.GridToWorld({5 * 1024, 9 * 1024}, true, KaisenHeightMode::Cells).y,
                  grid.CellAt(5, 9)->height);
  EXPECT_FLOAT_EQ(
      grid.GridToWorld({30 * 1024 + 700, 107 * 1024 + 3}, true, KaisenHeightMode::Cells).y,
      grid.CellAt(30, 107)->height);
  // Mode 0 asks the stage's triangles; outside the grid mode 1 falls back to the surface.
  const Vector4 exact = grid.GridToWorld({2048, 2048}, true, KaisenHeightMode::Exact);
  EXPECT_FLOAT_EQ(exact.y, stage.GroundHeight(exact.x, exact.z) + 100.0f);
  const float outside = grid.HeightAtGridPoint({200 * 1024, 5 * 1024}, {800.0f, 0, 200.0f, 1},
                                               KaisenHeightMode::Cells);
  EXPECT_FLOAT_EQ(outside, stage.GroundHeight(800.0f, 200.0f));
}

TEST_F(TerrainGridTest, FlatCellReturnsItsOwnHeightEverywhereInside) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  for (IntVec g : {IntVec{10 * 1024 + 1, 20 * 1024 + 1023}, IntVec{10 * 1024 + 512, 20 * 1024}}) {
    EXPECT_FLOAT_EQ(grid.GridToWorld(g, true, KaisenHeightMode::Cells).y, 2.0f);
  }
}

TEST_F(TerrainGridTest, LookupsRefuseIndicesOutsideTheGrid) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  EXPECT_EQ(grid.CellAt(-1, 0), nullptr);
  EXPECT_EQ(grid.CellAt(0, -1), nullptr);
  EXPECT_EQ(grid.CellAt(108, 0), nullptr);
  EXPECT_EQ(grid.CellAt(0, 108), nullptr);
  // Indices that would wrap as a byte onto the grid are refused too.
  EXPECT_EQ(grid.CellAt(256, 3), nullptr);
  EXPECT_EQ(grid.CellAt(107, 107), grid.CellAtIndex(11663));
  EXPECT_EQ(CKaisenTerrainGrid::CellIndexOf({-5000, 200000}), 107 * 108);
  EXPECT_EQ(CKaisenTerrainGrid::CellIndexOf({3 * 1024 + 5, 2 * 1024}), 3 + 2 * 108);
  ASSERT_NE(grid.BlockAtGridPoint({26 * 4096, 4095}), nullptr);
  EXPECT_EQ(grid.BlockAtGridPoint({26 * 4096, 4095})->x, 26);
  EXPECT_EQ(grid.BlockAtGridPoint({27 * 4096, 0}), nullptr);
  EXPECT_EQ(grid.BlockAtGridPoint({-1, 0}), nullptr);
  EXPECT_EQ(grid.BlockAt(3, 27), nullptr);
}

TEST_F(TerrainGridTest, ConvertsBetweenMapWorldAndGrid) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  EXPECT_EQ(CKaisenTerrainGrid::MapToGrid({37888 + 512, 37888 - 10}), (IntVec{1024, -20}));
  EXPECT_EQ(CKaisenTerrainGrid::MapToGridOffset({37900, 37888}), (IntVec{12, 0}));
  const Vector4 world = grid.GridToWorldAtHeight({1024, 2048}, 3.0f);
  EXPECT_FLOAT_EQ(world.x, 187.5f);
  EXPECT_FLOAT_EQ(world.z, 190.0f);
  EXPECT_EQ(world.y, 3.0f);
  EXPECT_EQ(world.w, 1.0f);
  EXPECT_EQ(grid.WorldToGrid(187.5f, 190.0f), (IntVec{1024, 2048}));
  EXPECT_EQ(grid.GridToMap({1024, 2048}), (IntVec{37888 + 512, 37888 + 1024}));
}

TEST_F(TerrainGridTest, SegmentsAreBlockedByBlockedCellsAndTheEdge) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  grid.CellAt(20, 10)->zone |= kKaisenZoneBlocked;
  const IntVec start{10 * 1024 + 512, 10 * 1024 + 512};
  EXPECT_EQ(grid.IsSegmentBlocked(start, start), 0);
  EXPECT_EQ(grid.IsSegmentBlocked(start, {30 * 1024, 10 * 1024 + 512}), 1);
  EXPECT_EQ(grid.IsSegmentBlocked(start, {19 * 1024, 10 * 1024 + 512}), 0);
  EXPECT_EQ(grid.IsSegmentBlocked(start, {10 * 1024, 40 * 1024}), 0);
  EXPECT_EQ(grid.IsSegmentBlocked(start, {-3000, 10 * 1024}), 1);
  // The end point itself is tested, the start point never.
  EXPECT_EQ(grid.IsSegmentBlocked(start, {20 * 1024 + 5, 10 * 1024 + 512}), 1);
  EXPECT_EQ(grid.IsSegmentBlocked({20 * 1024 + 5, 10 * 1024 + 512}, start), 0);
}

// Flanks 1.5 cells to either side across the x axis.
class SideFlanks final : public IKaisenUnitFlanks {
 public:
  void FlankPoints(const CKaisenButai*, IntVec at, IntVec flanks[2]) override {
    flanks[0] = {at.x, at.y - 1536};
    flanks[1] = {at.x, at.y + 1536};
  }
};

TEST_F(TerrainGridTest, PassageIsBlockedWhenAFlankCrossesABlockedCell) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  SideFlanks flanks;
  const IntVec from{10 * 1024 + 512, 20 * 1024 + 512};
  const IntVec to{30 * 1024 + 512, 20 * 1024 + 512};
  EXPECT_EQ(grid.IsPassageBlocked(flanks, nullptr, from, to), 0);
  // A blocked cell off the centre line, on the left flank's way only.
  grid.CellAt(20, 19)->zone |= kKaisenZoneBlocked;
  EXPECT_EQ(grid.IsSegmentBlocked(from, to), 0);
  EXPECT_EQ(grid.IsPassageBlocked(flanks, nullptr, from, to), 1);
}

TEST_F(TerrainGridTest, BorderTestsClampIntoTheInsetAndSeeBlockedCells) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  IntVec out{7, 7};
  EXPECT_EQ(CKaisenTerrainGrid::ClampToInset({5000, 50000}, 3, &out), 0);
  EXPECT_EQ(out, (IntVec{7, 7}));
  EXPECT_EQ(CKaisenTerrainGrid::ClampToInset({100, 200000}, 3, &out), 1);
  EXPECT_EQ(out, (IntVec{3 * 1024, 105 * 1024}));
  EXPECT_EQ(grid.IsNearBorder({100, 50000}, 2, &out), 1);
  EXPECT_EQ(out, (IntVec{2048, 50000}));
  grid.CellAt(51, 50)->zone |= kKaisenZoneBlocked;
  const IntVec p{50 * 1024 + 10, 50 * 1024 + 10};
  EXPECT_EQ(grid.IsNearBorder(p, 0, &out), 0);  // margin 0: only the point's own cell
  EXPECT_EQ(out, p);
  EXPECT_EQ(grid.IsNearBorder(p, 1, nullptr), 1);
}

TEST_F(TerrainGridTest, ZoneGraphFillsThePoolAndLinksNeighbouringKinds) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  // Column 0, rows 0..29: kinds 0 and 1 (60 memberships); column 1: kind 4; column 90:
  // kinds 2 and 3 on 60 rows, more than the pool holds.
  for (std::int32_t z = 0; z < 30; ++z) {
    grid.CellAt(0, z)->zone = 0x03 | kKaisenZoneBlocked;
    grid.CellAt(1, z)->zone = 0x10;
  }
  for (std::int32_t z = 0; z < 60; ++z) grid.CellAt(90, z)->zone = 0x0C;
  grid.BuildZoneGraph();
  const auto& pool = grid.ZoneNodes();
  EXPECT_EQ(pool.Total(), 128u);
  EXPECT_EQ(pool.Count(0), 30u);
  EXPECT_EQ(pool.Count(1), 30u);
  EXPECT_EQ(pool.Count(4), 30u);
  EXPECT_EQ(pool.Count(2) + pool.Count(3), 38u);
  // Kind 0 links forward to the first 8 near kind-1 nodes and has no backward links.
  const KaisenZoneNode& first = pool.Head(0)->payload;
  EXPECT_EQ(first.backCount, 0);
  EXPECT_EQ(first.backward[0], nullptr);
  EXPECT_EQ(first.forward[0], &pool.Head(1)->payload);
  EXPECT_NE(first.forward[7], nullptr);
  // A kind-1 node links back to kind 0 (8 at most) and forward to nothing near (column 90).
  const KaisenZoneNode& one = pool.Head(1)->payload;
  EXPECT_EQ(one.backCount, 8);
  EXPECT_EQ(one.forward[0], nullptr);
  // Kind 4 has no forward links.
  const KaisenZoneNode& four = pool.Tail(4)->payload;
  EXPECT_EQ(four.forward[0], nullptr);
  EXPECT_EQ(four.backCount, 0);  // kind 3 lies 89 columns away
  // A second build starts from an empty pool again.
  grid.BuildZoneGraph();
  EXPECT_EQ(pool.Total(), 128u);
}

TEST_F(TerrainGridTest, MouseCellFollowsTheStagePick) {
  FunctionStage stage(TerracedGround);
  CKaisenTerrainGrid grid;
  ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  EXPECT_EQ(grid.UpdateMouseCell(), 0);
  EXPECT_EQ(grid.MouseCell(), (IntVec{-1, -1}));
  stage.mouse = true;
  stage.mouseWorld = {190.0f, 1.0f, 187.5f, 1.0f};
  EXPECT_EQ(grid.UpdateMouseCell(), 1);
  EXPECT_EQ(grid.MouseGridPoint(), (IntVec{2048, 1024}));
  EXPECT_EQ(grid.MouseCell(), (IntVec{2, 1}));
  stage.mouse = false;
  EXPECT_EQ(grid.UpdateMouseCell(), 0);
  EXPECT_EQ(grid.MouseGridPoint(), (IntVec{-1, -1}));
}

TEST_F(TerrainGridTest, InitFailsCleanlyWithoutMemoryAndReleaseReturnsEverything) {
  FunctionStage stage(TerracedGround);
  {
    CKaisenTerrainGrid grid;
    ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
    EXPECT_GT(allocator_.GetUsedSizeByTag(43), 11664u * 8u);
    grid.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
    ASSERT_EQ(grid.Init(&allocator_, &stage), 1);
  }
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  std::unique_ptr<std::uint8_t[]> small(new std::uint8_t[96 * 1024]);
  obgl::CMemoryAllocator tight;
  ASSERT_TRUE(tight.Initialize(small.get(), 96 * 1024, 4, 4, 16));
  CKaisenTerrainGrid grid;
  EXPECT_EQ(grid.Init(&tight, &stage), 0);
  grid.Release();
  EXPECT_EQ(tight.GetUsedSize(), 0u);
}

}  // namespace
