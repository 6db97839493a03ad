// The shared height rules: the cell triangle's plane on either side of the diagonal, the
// water squares, and the zeros outside the grid.
#include "game/world/map/ground/terrain_heights.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 8 x 8-cell grid of 2.5 world units whose vertex heights are given per vertex.
struct HeightsGrid {
  HeightsGrid() : vertices(9 * 9), water(2 * 2) {
    grid.cellSizeX = grid.cellSizeZ = 2.5f;
    grid.cellsX = grid.cellsZ = 8;
    grid.heightScale = kBattleHeightScale;
    grid.vertices = vertices.data();
    grid.water = water.data();
  }
  TerrainVertex& At(std::uint32_t x, std::uint32_t z) { return vertices[x * 9 + z]; }
  std::vector<TerrainVertex> vertices;
  std::vector<std::uint8_t> water;
  TerrainHeightGrid grid;
};

TEST(TerrainHeights, TheHeightScaleTurnsBytesIntoWorldHeights) {
  EXPECT_FLOAT_EQ(TerrainVertexHeight(100, kBattleHeightScale), 45.0f);
  EXPECT_FLOAT_EQ(TerrainVertexHeight(100, kCampaignHeightScale), 16.5f);
  EXPECT_FLOAT_EQ(TerrainWaterByteHeight(0, kBattleHeightScale), 0.0f);
  EXPECT_FLOAT_EQ(TerrainWaterByteHeight(60, kBattleHeightScale), 60.075f * 0.45f);
}

TEST(TerrainHeights, EachHalfOfACellIsItsOwnTriangle) {
  HeightsGrid g;
  // Cell (1, 1): only its far corner (2, 2) is raised, so the near triangle is flat and the
  // far one rises toward that corner.
  g.At(2, 2).height = 100;
  struct Case {
    float x, z, height;
  };
  const Case cases[] = {
      {2.6f, 2.6f, 0.0f},           // near corner
      {3.75f, 3.75f, 0.0f},         // on the diagonal: the near triangle
      {4.9f, 4.9f, 45.0f * 0.92f},  // close to the raised corner
      {5.0f - 0.0001f, 3.75f, 45.0f * 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TerrainTriangleHeight(g.grid, c.x, c.z), c.height, 0.01f) << c.x << "," << c.z;
}

TEST(TerrainHeights, ASlopeReadsTheSameAnywhereAlongIt) {
  HeightsGrid g;
  for (std::uint32_t x = 0; x <= 8; ++x)
    for (std::uint32_t z = 0; z <= 8; ++z) g.At(x, z).height = std::uint8_t(10 * x);
  for (const float z : {0.3f, 7.1f, 19.0f})
    for (const float x : {0.0f, 1.25f, 6.0f, 19.9f})
      EXPECT_NEAR(TerrainTriangleHeight(g.grid, x, z), x / 2.5f * 4.5f, 1e-3f) << x << "," << z;
}

TEST(TerrainHeights, OutsideTheGridOrWithoutRecordsEveryHeightIsZero) {
  HeightsGrid g;
  for (TerrainVertex& v : g.vertices) v.height = 50;
  g.water = {0, 7, 0, 0};
  for (const auto& [x, z] : {std::pair{-0.1f, 1.0f}, {1.0f, -0.1f}, {20.0f, 1.0f}, {1.0f, 20.0f}}) {
    EXPECT_EQ(TerrainTriangleHeight(g.grid, x, z), 0.0f);
    EXPECT_EQ(TerrainWaterHeight(g.grid, x, z), 0.0f);
  }
  // Square (0, 1) is the only wet one.
  EXPECT_FLOAT_EQ(TerrainWaterHeight(g.grid, 3.0f, 12.0f), 7.075f * 0.45f);
  EXPECT_EQ(TerrainWaterHeight(g.grid, 12.0f, 3.0f), 0.0f);
  TerrainHeightGrid empty;
  EXPECT_EQ(TerrainTriangleHeight(empty, 1.0f, 1.0f), 0.0f);
  EXPECT_EQ(TerrainWaterHeight(empty, 1.0f, 1.0f), 0.0f);
}

}  // namespace
