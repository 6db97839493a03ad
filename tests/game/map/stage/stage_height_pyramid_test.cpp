// The surface's block bounds: a block's top is its highest vertex or water, a vertex on a
// block's edge bounds the blocks on both sides, the coarse levels bound their fine blocks,
// and a refresh follows an edit over the blocks it touched only.
#include "game/map/stage/renderer/stage_height_pyramid.h"

#include <gtest/gtest.h>

#include "fixtures/map/terrain_builder.h"
#include "game/map/stage/renderer/stage_render.h"

namespace {

constexpr StageSurfaceScale kPyramidStrategyScale{165.0f, 0.075f};

float PyramidGroundOf(std::uint8_t b) { return float(b) * 165.0f * 0.001f; }

// 72 x 16 cells of flat byte 10: nine fine blocks across, the second coarse block only
// partly on the grid.
struct PyramidGrid {
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder(72, 16, 8);
  StageTerrainArrays Arrays() {
    return {72, 16, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()};
  }
  PyramidGrid() { terrain.Flat(10); }
};

TEST(StageHeightPyramid, BlockTopsBoundTheirVerticesAndWater) {
  PyramidGrid grid;
  grid.terrain.Vertex(20, 5).height = 200;  // inside fine block 2
  grid.terrain.Vertex(40, 16).height = 90;  // fine blocks 4 and 5, on the grid's last row
  grid.terrain.WaterByte(12, 1, 50);        // cells 48..51 x 4..7: fine block 6
  CStageHeightPyramid pyramid;
  pyramid.Build(grid.Arrays());
  struct Case {
    std::size_t level;
    std::int32_t bx, bz;
    float top;
  };
  const float water = (50.0f + 0.075f) * 165.0f * 0.001f;
  const Case kCases[] = {
      {0, 0, 0, PyramidGroundOf(10)}, {0, 2, 0, PyramidGroundOf(200)},
      {0, 3, 0, PyramidGroundOf(10)}, {0, 4, 1, PyramidGroundOf(90)},
      {0, 5, 1, PyramidGroundOf(90)}, {0, 6, 0, water},
      {0, 8, 1, PyramidGroundOf(10)}, {1, 0, 0, PyramidGroundOf(200)},
      {1, 1, 0, PyramidGroundOf(10)}, {2, 0, 0, PyramidGroundOf(200)},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(pyramid.BlockTop(c.level, c.bx, c.bz, kPyramidStrategyScale), c.top)
        << "level " << c.level << " block " << c.bx << ", " << c.bz;
  }
  EXPECT_TRUE(pyramid.Covers(71, 15));
  EXPECT_FALSE(pyramid.Covers(72, 0));
  EXPECT_FALSE(pyramid.Covers(0, -1));
  // The tops follow the height scale without a rebuild.
  EXPECT_EQ(pyramid.BlockTop(0, 2, 0, {100.0f, 0.075f}), 200.0f * 100.0f * 0.001f);
}

TEST(StageHeightPyramid, ARefreshBoundsTheEditedBlocksAgain) {
  PyramidGrid grid;
  grid.terrain.Vertex(20, 5).height = 200;
  grid.terrain.Vertex(64, 3).height = 150;  // the edge of fine blocks 7 and 8, coarse 0 and 1
  CStageHeightPyramid pyramid;
  pyramid.Build(grid.Arrays());
  EXPECT_EQ(pyramid.BlockTop(0, 7, 0, kPyramidStrategyScale), PyramidGroundOf(150));
  EXPECT_EQ(pyramid.BlockTop(1, 1, 0, kPyramidStrategyScale), PyramidGroundOf(150));

  grid.terrain.Vertex(20, 5).height = 10;
  grid.terrain.Vertex(64, 3).height = 10;
  // Only the first edit is announced: the second block keeps its old bound.
  pyramid.Refresh(grid.Arrays(), {20, 5, 20, 5});
  EXPECT_EQ(pyramid.BlockTop(0, 2, 0, kPyramidStrategyScale), PyramidGroundOf(10));
  EXPECT_EQ(pyramid.BlockTop(1, 0, 0, kPyramidStrategyScale), PyramidGroundOf(150));
  pyramid.Refresh(grid.Arrays(), {64, 3, 64, 3});
  for (const std::int32_t bx : {7, 8})
    EXPECT_EQ(pyramid.BlockTop(0, bx, 0, kPyramidStrategyScale), PyramidGroundOf(10));
  EXPECT_EQ(pyramid.BlockTop(1, 0, 0, kPyramidStrategyScale), PyramidGroundOf(10));
  EXPECT_EQ(pyramid.BlockTop(2, 0, 0, kPyramidStrategyScale), PyramidGroundOf(10));
}

TEST(StageHeightPyramid, TheStageBoundsTheSelectedMapAndFollowsItsEdits) {
  fixtures::TerrainBuilder terrain(256, 256, 32);
  terrain.Flat(10);
  CStageRender stage;
  stage.SetTerrainArrays(StageMapSet::kBattle, {256, 256, terrain.Vertices().data(),
                                                terrain.Cells().data(), terrain.WaterMap().data()});
  EXPECT_EQ(stage.HeightPyramid().CellsX(), 0);
  stage.SelectMap(1);
  EXPECT_EQ(stage.HeightPyramid().CellsX(), 256);
  terrain.Vertex(100, 100).height = 120;
  const StageCellRect edit{100, 100, 100, 100};
  stage.OnTerrainChanged(&edit);
  EXPECT_EQ(stage.HeightPyramid().BlockTop(0, 12, 12, StageSurfaceScale::Current()),
            stage.VertexHeight(100, 100));
}

}  // namespace
