// The "STAG" reader: cell records written alike wherever their array starts, the file size
// each format implies, and the coarse bytes of sides that are no multiple of 4.
#include "game/world/map/ground/stage_terrain_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/map/stag_writer.h"

namespace {

using fixtures::StagTerrain;

TEST(StageTerrainRecordsTest, CellRecordsComeOutAlikeWhereverTheArrayStarts) {
  StagTerrain ground(256, 256);
  for (std::uint32_t x = 0; x < 256; ++x)
    for (std::uint32_t z = 0; z < 256; ++z)
      ground.Entry(x, z) = {std::uint8_t(x + z), std::uint8_t(x), std::uint8_t(255 - z)};
  const std::vector<std::uint8_t> file = fixtures::WriteStagFile(ground);
  StageTerrainStorage aligned(256, 256);
  ASSERT_EQ(ReadStageTerrainFile(file, aligned.Arrays(), false), StageTerrainFault::kNone);
  // The same records one and two records into a larger array.
  for (std::size_t shift : {1u, 2u}) {
    StageTerrainStorage other(256, 256);
    std::vector<TerrainCell> cells(256 * 256 + shift, TerrainCell{0xFFFF, 7, {}, {}, 9, 9});
    StageTerrainArrays arrays = other.Arrays();
    arrays.cells = cells.data() + shift;
    ASSERT_EQ(ReadStageTerrainFile(file, arrays, false), StageTerrainFault::kNone);
    EXPECT_EQ(0,
              std::memcmp(arrays.cells, aligned.Arrays().cells, 256 * 256 * sizeof(TerrainCell)));
    EXPECT_EQ(cells[0].flags, 0xFFFF);
  }
  const TerrainCell& cell = aligned.Arrays().cells[3 * 256 + 5];
  EXPECT_EQ(cell.flags, 8 * 8);
  EXPECT_EQ(cell.material, 3);
  EXPECT_EQ(cell.overlayCode, 250);
  EXPECT_EQ(cell.baseTile, 0);
}

TEST(StageTerrainHeaderTest, TheFileSizeFollowsTheFormat) {
  EXPECT_EQ(StageTerrainFileBytes({StageTerrainFormat::kCoarseBlock, 8, 4}),
            16u + 9u * 5u * 8u + 32u * 3u + 2u);
  EXPECT_EQ(StageTerrainFileBytes({StageTerrainFormat::kCoarseInCells, 8, 4}),
            16u + 9u * 5u * 8u + 32u * 4u);
  StageTerrainHeader header;
  const std::uint8_t tooShort[15] = {'S', 'T', 'A', 'G'};
  EXPECT_EQ(ReadStageTerrainHeader(tooShort, &header), StageTerrainFault::kBadMagic);
}

// A terrain of a side that is no multiple of 4 ends in cells of no whole coarse square: in the
// "0002" form their entries' coarse bytes are not taken, and nothing is written past the
// squares there are.
TEST(StageTerrainFileTest, CellsOfNoWholeSquareGiveNoCoarseByte) {
  StagTerrain ground(9, 15, StageTerrainFormat::kCoarseInCells);
  for (std::uint32_t q = 0; q < ground.coarse.size(); ++q) ground.coarse[q] = std::uint8_t(10 + q);
  std::vector<std::uint8_t> file = fixtures::WriteStagFile(ground);
  StageTerrainStorage storage(9, 15);
  const StageTerrainArrays arrays = storage.Arrays();
  ASSERT_EQ(ReadStageTerrainFile(file, arrays, false), StageTerrainFault::kNone);
  // Two whole columns and three whole rows of squares.
  for (std::uint32_t q = 0; q < 2 * 3; ++q) EXPECT_EQ(arrays.coarse[q], 10 + q) << q;
}

}  // namespace
