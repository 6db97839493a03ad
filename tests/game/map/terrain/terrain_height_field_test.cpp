/*
 * Checks the records a height field keeps for each block of 32 x 32 cells: kind, lowest and
 * highest height, and water level, along with its corner, range and camera fade calculations. Each
 * terrain test shapes a TerrainBuilder, hands its description to Init and reads the results back.
 * Expected heights are terrain bytes times a stage's scale times 0.001, so a stage change needs
 * the bounds computed again.
 */
#include "game/map/terrain/terrain_height_field.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/camera.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/geometry_2d.h"

namespace {

using fixtures::TerrainBuilder;

float ByteHeight(float byte, float scale = kCampaignHeightScale) { return byte * scale * 0.001f; }

// 3 x 2 blocks: (0, 0) dry, (2, 0) partly watered, (2, 1) flooded, (0, 1) excluded.
TerrainBuilder KindsTerrain() {
  TerrainBuilder b(96, 64);
  // The order matters for block (0, 1): it gets water and cover first and is then excluded, so the
  // test can tell exclusion from mere dryness.
  b.PlanarSlope(10, 1, 2)
      .BlockWater(2, 1, 12, 255)
      .WaterByte(17, 2, 5)
      .Cover(66, 6, 70, 10, 100)
      .BlockWater(0, 1, 7, 0)
      .Cover(4, 36, 28, 60, 255)
      .Exclude({0, 1, 1, 2});
  return b;
}

TEST(TerrainHeightField, BlocksAreClassedByTheirWaterAndRectangles) {
  TerrainBuilder b = KindsTerrain();
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  EXPECT_EQ(field.GetBlock(0, 0)->kind, kBlockDry);
  EXPECT_EQ(field.GetBlock(2, 0)->kind, kBlockWater);
  EXPECT_EQ(field.GetBlock(2, 1)->kind, kBlockWater | kBlockFlooded);
  // Exclusion wins over the water in this block; the battle stage below classes the same block by
  // its water.
  EXPECT_EQ(field.GetBlock(0, 1)->kind, kBlockExcluded);
  const TerrainBlock& dry = *field.GetBlock(0, 0);
  EXPECT_FLOAT_EQ(dry.minHeight, ByteHeight(10));
  // The slope rises by 1 and 2 bytes per cell, so the far corner after 32 cells is 10 + 32 + 64 =
  // 106. The bounds therefore include the edge shared with the next block.
  EXPECT_FLOAT_EQ(dry.maxHeight, ByteHeight(10 + 32 + 64));
  EXPECT_EQ(dry.waterLevel, 0.0f);
  const TerrainBlock& flooded = *field.GetBlock(2, 1);
  EXPECT_FLOAT_EQ(flooded.waterLevel, (12 + 0.075f) * 165 * 0.001f);
  for (std::uint32_t bx = 0; bx < 3; ++bx) {
    for (std::uint32_t bz = 0; bz < 2; ++bz) {
      EXPECT_GE(field.GetBlock(bx, bz)->maxHeight, field.GetBlock(bx, bz)->waterLevel);
    }
  }
  EXPECT_TRUE(field.IsSquareDry(0, 0));
  EXPECT_TRUE(field.IsSquareFlooded(16, 8));
  // Squares run eight to a block, so three blocks have columns 0 to 23; column 24 lies outside and
  // must answer false.
  EXPECT_FALSE(field.IsSquareFlooded(24, 0));

  field.SetStage(TerrainStage::kBattle);
  field.ComputeBlockBounds();
  EXPECT_EQ(field.GetBlock(0, 1)->kind, kBlockWater);
  EXPECT_FLOAT_EQ(field.GetBlock(0, 0)->minHeight, ByteHeight(10, kBattleHeightScale));
}

TEST(TerrainHeightField, AWaterByteOfZeroAmongTensBreaksTheUniformLevel) {
  TerrainBuilder b(64, 64);
  b.Flat(3).BlockWater(0, 0, 10, 255).BlockWater(1, 0, 10, 255).WaterByte(2, 0, 0);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  const TerrainBlock& broken = *field.GetBlock(0, 0);
  EXPECT_EQ(broken.kind, kBlockWater);
  // The level still comes from the tens, (10 + 0.075) * 165 * 0.001 = 1.662375, but the single
  // zero costs the block its flooded bit.
  EXPECT_FLOAT_EQ(broken.waterLevel, (10 + 0.075f) * 165 * 0.001f);
  EXPECT_FLOAT_EQ(broken.maxHeight, broken.waterLevel);
  EXPECT_EQ(field.GetBlock(1, 0)->kind, kBlockWater | kBlockFlooded);
}

TEST(TerrainHeightField, HillsSpanTheirHeightInEveryBlock) {
  for (const std::uint8_t span : {10, 37}) {
    TerrainBuilder b(64, 64);
    b.Hills(20, span);
    CTerrainHeightField field;
    ASSERT_EQ(field.Init(b.Desc()), 1);
    for (std::uint32_t bx = 0; bx < 2; ++bx) {
      const TerrainBlock& block = *field.GetBlock(bx, 1);
      EXPECT_FLOAT_EQ(block.minHeight, ByteHeight(20));
      EXPECT_FLOAT_EQ(block.maxHeight, ByteHeight(20.0f + span));
    }
  }
}

TEST(TerrainHeightField, CornersAndRangesStayInsideTheGrid) {
  TerrainBuilder b = KindsTerrain();
  b.Origin(100, -50);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  float corners[8][4];
  field.GetBlockCorners(1, 1, corners);
  // Block (1, 1) starts 80 units from the origin on both axes, so x runs from 180 to 260 and z
  // from 30 to 110. Corner 4 lies at the block's greatest height.
  EXPECT_FLOAT_EQ(corners[0][0], 100 + 80);
  EXPECT_FLOAT_EQ(corners[7][0], 100 + 160);
  EXPECT_FLOAT_EQ(corners[2][2], -50 + 160);
  EXPECT_FLOAT_EQ(corners[4][1], field.GetBlock(1, 1)->maxHeight);
  EXPECT_FLOAT_EQ(corners[5][3], 1.0f);
  // There is no block (3, -1) in a 3 x 2 grid, and its corners come back as zeros.
  field.GetBlockCorners(3, -1, corners);
  for (const auto& c : corners) {
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_EQ(c[2], 0.0f);
  }
  TerrainRect r;
  // The grid begins at x = 100, so this rectangle lies wholly to its left and yields an empty
  // column range.
  field.GetCellRange(Rect2{0, 0, 50, 10}, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 0);
  // Left is (105 - 100) / 2.5 = 2 and bottom is (1 + 50) / 2.5 = 20.4, rounded up to an exclusive
  // 21. The huge right side and the negative top are clamped to 96 and 0.
  field.GetCellRange(Rect2{105, -60, 1e30f, 1}, &r);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 96);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 21);
  // Blocks are 80 units wide: 90 / 80 rounds down to 1, 300 / 80 rounds up to 4 and is clamped to
  // 3, and 120 / 80 rounds up to 2.
  field.GetBlockRange(Rect2{190, 40, 400, 70}, &r);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, 2);
}

TEST(TerrainHeightField, WithoutBlockRecordsInitAnswersZeroAndBlockWorkDoesNothing) {
  TerrainBuilder b(64, 64, 32);
  TerrainDesc desc = b.Desc();
  desc.blockCellsX = 0;
  CTerrainHeightField field;
  EXPECT_EQ(field.Init(desc), 0);
  EXPECT_EQ(field.GetBlock(0, 0), nullptr);
  field.ComputeBlockBounds();
  float corners[8][4];
  std::memset(corners, 0x7f, sizeof(corners));
  field.GetBlockCorners(0, 0, corners);
  // Without block records the array must stay untouched, unlike the zeros written for a block
  // outside the grid. The byte pattern 0x7f7f7f7f is a finite float, so comparing for equality
  // works.
  EXPECT_EQ(corners[0][0], [] {
    float f;
    std::memset(&f, 0x7f, sizeof f);
    return f;
  }());
}

TEST(TerrainHeightField, CameraDetailFadesBetweenNearAndFar) {
  struct Case {
    float distance;
    float fade;
  };
  for (const Case c : {Case{100, 1.0f}, Case{714.7f, 0.5f}, Case{2000, 0.0f}}) {
    obgl::S_CAMERA camera;
    camera.target.x = 10;
    camera.target.z = 20;
    camera.eye.x = 10;
    // The offsets 0.6 and 0.8 form a right triangle with hypotenuse 1, so eye and target lie
    // exactly the case's distance apart: 60 up and 80 along for 100.
    camera.eye.y = c.distance * 0.6f;
    camera.eye.z = 20 + c.distance * 0.8f;
    EXPECT_NEAR(CTerrainHeightField::CameraDetailFade(camera), c.fade, 1e-5f) << c.distance;
  }
}

}  // namespace
