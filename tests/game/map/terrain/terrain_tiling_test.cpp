/*
 * Checks how cell materials turn into atlas tiles, transition layers and texture windows. Init
 * builds the tiles of the whole field, and the tests then redo a block or a single cell and
 * compare. A cell's layers are counted by the bits under 0x0F00 and described by matching entries
 * of layerTile and layerVariant. The atlas tables are rebuilt in place, so a reference to the
 * atlas sees each later build.
 */
#include "game/map/terrain/terrain_tiling.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/map/terrain_builder.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

using fixtures::TerrainBuilder;

// The atlas is 64 tiles wide, so column 58 in row 10 gives 10 * 64 + 58 = 698. Nothing checks the
// range; a column of 64 would run into the next row.
constexpr std::uint16_t AtlasTileIndex(std::int32_t column, std::int32_t row) {
  return std::uint16_t(row * 64 + column);
}

TEST(TerrainTiling, AHigherCornerMaterialAddsATransitionLayer) {
  TerrainBuilder b(64, 64);
  // The rectangles exclude their far sides, so the second one covers only cell (11, 10), which is
  // one corner of cell (10, 10).
  b.Material({10, 10, 12, 12}, 3).Material({11, 10, 12, 11}, 5);
  b.Material({20, 20, 22, 22}, 3).Material({21, 20, 22, 21}, 6).Material({20, 21, 21, 22}, 6);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  const TerrainCell& one = *field.GetCell(10, 10);
  EXPECT_EQ(one.baseTile, AtlasTileIndex(48 + 10, 10));  // material 3's square at column 48
  EXPECT_EQ(one.flags & 0x0F00, 0x0100);
  EXPECT_EQ(one.layerTile[0], AtlasTileIndex(16 + 10, 16 + 10));  // material 5 at (16, 16)
  EXPECT_EQ(one.layerVariant[0], 12);
  const TerrainCell& diagonal = *field.GetCell(20, 20);
  // Two opposite corners of material 6 need a layer each, hence two bits. Variant 12 belongs to
  // corner (21, 20), as in the cell above, and 3 to corner (20, 21).
  EXPECT_EQ(diagonal.flags & 0x0F00, 0x0300);
  EXPECT_EQ(diagonal.layerVariant[0], 3);
  EXPECT_EQ(diagonal.layerVariant[1], 12);
  const TerrainCell& plain = *field.GetCell(30, 30);
  EXPECT_EQ(plain.baseTile, AtlasTileIndex(30 % 16, 30 % 16));
  EXPECT_EQ(plain.flags & 0x0F00, 0);
  // The last column and row take only their corners inside the grid.
  const TerrainCell& last = *field.GetCell(63, 63);
  EXPECT_EQ(last.flags & 0x0F00, 0);
}

TEST(TerrainTiling, EffectiveMaterialsFollowCapOverlayAndOddVariant) {
  struct Case {
    std::uint8_t material;
    std::uint8_t overlay;
    std::uint16_t flags;
    std::uint32_t effective;
  };
  // Material 40 is capped at 27, overlays 2 and 1 replace the material by 16 and 18, and overlay 9
  // changes nothing. Flag 0x4000 turns 16 into 17, wherever the 16 came from, and leaves 17 and 20
  // alone.
  const std::vector<Case> cases = {
      {40, 0, 0, 27},      {5, 2, 0, 16},       {5, 2, 0x4000, 17}, {16, 0, 0x4000, 17},
      {20, 0, 0x4000, 20}, {17, 0, 0x4000, 17}, {5, 9, 0, 5},       {12, 1, 0, 18},
  };
  TerrainBuilder b(64, 64);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    b.Cell(std::uint32_t(i), 0).material = cases[i].material;
    b.Overlay(std::uint32_t(i), 0, cases[i].overlay).CellFlags(std::uint32_t(i), 0, cases[i].flags);
  }
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(field.EffectiveMaterial(std::uint32_t(i), 0), cases[i].effective) << i;
  }
  field.ClearOverlaysAndRebuild();
  // Cell 1 had overlay 2 over material 5; once the overlay is cleared its own material shows
  // again.
  EXPECT_EQ(field.EffectiveMaterial(1, 0), 5u);
}

TEST(TerrainTiling, AtlasWindowsStepThroughTheirMaterial) {
  TerrainBuilder b(64, 64);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  const auto& atlas = TerrainAtlas();
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(17, 0)].u0, 17 / 64.0f);  // repeat 1: the tile itself
  field.BuildAtlasTableA(4);
  // The inset is 1/256, a quarter of a tile's width of 1/64. It applies only at the outer sides of
  // a material's square, so neighbouring windows inside the square meet exactly.
  const float inset16 = 16 / 4096.0f;
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(16, 0)].u0, 16 / 64.0f + inset16);
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(16, 0)].u1, 20 / 64.0f);
  // At repeat 4 each tile shows a window four tiles wide, so tile 17, the second in its square,
  // spans columns 20 to 24.
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(17, 0)].u0, 20 / 64.0f);
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(17, 0)].u1, 24 / 64.0f);
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(19, 0)].u1, 32 / 64.0f - inset16);
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(49, 32)].u0,
                  50 / 64.0f);  // material 11: windows of 2
  EXPECT_FLOAT_EQ(atlas.tableA[AtlasTileIndex(49, 32)].u1, 52 / 64.0f);

  field.BuildAtlasTableB(32);
  // This has to be a copy, because the next build writes to the same table. A repeat of 40 must
  // leave 32 in force and the entries unchanged.
  const std::vector<AtlasEntry> at32(atlas.maskAndTableB.begin(), atlas.maskAndTableB.end());
  field.BuildAtlasTableB(40);
  EXPECT_EQ(field.GetAtlasRepeatB(), 32u);
  for (std::size_t i = 0; i < at32.size(); ++i) {
    ASSERT_EQ(at32[i].u0, atlas.maskAndTableB[i].u0) << i;
    ASSERT_EQ(at32[i].v1, atlas.maskAndTableB[i].v1) << i;
  }
  EXPECT_EQ(CTerrainHeightField::GetAtlasTableBEntry(5), atlas.TableB(5));
  EXPECT_FLOAT_EQ(atlas.Mask(0)->u0, 0.0078125f);
  EXPECT_FLOAT_EQ(atlas.Mask(0)->v1, 0.0625f);
  EXPECT_FLOAT_EQ(atlas.Mask(15)->u1, 0.25f - 0.0078125f);
  // Masks lie four to a row, each 0.0625 wide and high. Mask 6 is in column 2 of row 1, so it
  // starts at (0.125, 0.0625), without the inset that the outer masks 0 and 15 have.
  EXPECT_FLOAT_EQ(atlas.Mask(6)->u0, 0.125f);
  EXPECT_FLOAT_EQ(atlas.Mask(6)->v0, 0.0625f);
}

TEST(TerrainTiling, BattleStagesTakeTheirOwnMaterialSquares) {
  TerrainBuilder b(64, 64);
  b.Material({0, 0, 64, 64}, 4);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(b.Desc()), 1);
  field.SetStage(TerrainStage::kBattle);
  // Only cells 0 to 31 on each axis are rebuilt. Cell (17, 18) moves to the battle square at (48,
  // 32), while cell (40, 40) keeps its campaign tile.
  field.RebuildBlockTiles(0, 0);
  EXPECT_EQ(field.GetCell(17, 18)->baseTile, AtlasTileIndex(48 + 1, 32 + 2));
  EXPECT_EQ(field.GetCell(40, 40)->baseTile,
            AtlasTileIndex(40 % 16, 16 + 40 % 16));  // campaign's, not rebuilt
}

}  // namespace

// A load rebuilds the whole field at once, an edit one cell at a time: both give the same
// tiles, also along the last column and row and over overlays and odd variants.
TEST(TerrainTiling, AWholeRebuildEqualsRebuildingEachCell) {
  // The side is not a multiple of the 32-cell block, so the last blocks are only partly filled.
  constexpr std::uint32_t kSide = 40;
  TerrainBuilder b(kSide, kSide);
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped before the
    // remainder is taken. The fixed start value gives the same field on each run; bound must not
    // be zero.
    return (state >> 8) % bound;
  };
  for (std::uint32_t x = 0; x < kSide; ++x) {
    for (std::uint32_t z = 0; z < kSide; ++z) {
      b.Cell(x, z).material = std::uint8_t(next(6) * 5);
      if (next(7) == 0) b.Overlay(x, z, std::uint8_t(next(10)));
      if (next(3) == 0) b.CellFlags(x, z, 0x4000);
    }
  }
  CTerrainHeightField whole;
  ASSERT_EQ(whole.Init(b.Desc()), 1);
  CTerrainHeightField cellwise;
  ASSERT_EQ(cellwise.Init(b.Desc()), 1);
  // The counters are signed because an unsigned one would never fall below zero and end the loop.
  for (std::int32_t x = std::int32_t(kSide) - 1; x >= 0; --x) {
    for (std::int32_t z = std::int32_t(kSide) - 1; z >= 0; --z) cellwise.RebuildCellTile(x, z);
  }
  std::uint32_t layered = 0;
  for (std::uint32_t x = 0; x < kSide; ++x) {
    for (std::uint32_t z = 0; z < kSide; ++z) {
      const TerrainCell& a = *whole.GetCell(x, z);
      const TerrainCell& c = *cellwise.GetCell(x, z);
      ASSERT_EQ(a.baseTile, c.baseTile) << x << "," << z;
      ASSERT_EQ(a.flags, c.flags) << x << "," << z;
      // All four slots are compared, whatever the flags say, so a leftover value in an unused
      // layer fails too.
      for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(a.layerTile[i], c.layerTile[i]) << x << "," << z;
        ASSERT_EQ(a.layerVariant[i], c.layerVariant[i]) << x << "," << z;
      }
      if ((a.flags & 0x0200) != 0) ++layered;
    }
  }
  EXPECT_GT(layered, 20u);  // the field has cells with two layers and more
}
