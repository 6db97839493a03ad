// The "STAG" loaders of the stage renderer: the vertex records as the file holds them with
// upward border normals, the cell entries and the two places of the coarse bytes, the second
// terrain's dropped columns, and the refusals that leave the arrays as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/map/stag_writer.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/ground/stage_terrain_file.h"

namespace {

using fixtures::StagTerrain;

// Expected contents of the first six stageBytes of a border vertex. The comparisons copy them over
// the file's record, so the height and the byte after them must still come from the file.
constexpr std::uint8_t kStagBorderBytes[6] = {0x7F, 0xFF, 0x7F, 0x7F, 0x7F, 0x00};

// A renderer with storage for its three sets and nothing loaded.
struct BareStageSets {
  BareStageSets()
      : strategy(1536, 768), second(576, 384), battle(256, 256), stage(new CStageRender) {
    stage->SetTerrainArrays(StageMapSet::kStrategy, strategy.Arrays());
    stage->SetTerrainArrays(StageMapSet::kSecond, second.Arrays());
    stage->SetTerrainArrays(StageMapSet::kBattle, battle.Arrays());
  }
  // The renderer works on memory owned by these storages, so a load through stage shows up in
  // strategy, second or battle. stage is declared last and therefore destroyed first, while the
  // arrays it was given still exist.
  StageTerrainStorage strategy;
  StageTerrainStorage second;
  StageTerrainStorage battle;
  std::unique_ptr<CStageRender> stage;
};

// The bytes of a set's three arrays.
std::vector<std::uint8_t> StageSetSnapshot(StageTerrainArrays a) {
  // Vertices stand on cell corners, one more than the cells along both axes, while the coarse
  // array has one byte for a block of 4 x 4 cells. For 1536 x 768 cells that is 1537 x 769
  // vertices and 384 x 192 coarse bytes. The casts make the products std::size_t before they grow.
  const std::size_t v = (std::size_t(a.cellsX) + 1) * (a.cellsZ + 1) * sizeof(TerrainVertex);
  const std::size_t c = std::size_t(a.cellsX) * a.cellsZ * sizeof(TerrainCell);
  const std::size_t q = std::size_t(a.cellsX / 4) * (a.cellsZ / 4);
  std::vector<std::uint8_t> out(v + c + q);
  std::memcpy(out.data(), static_cast<const void*>(a.vertices), v);
  std::memcpy(out.data() + v, static_cast<const void*>(a.cells), c);
  std::memcpy(out.data() + v + c, a.coarse, q);
  return out;
}

bool IsStageBorderVertex(std::uint32_t x, std::uint32_t z, std::uint32_t cellsX,
                         std::uint32_t cellsZ) {
  // The indices are vertex indices, so the far edges are x == cellsX and z == cellsZ: with 1536
  // cells the last column is 1536, not 1535.
  return x == 0 || z == 0 || x == cellsX || z == cellsZ;
}

class StageTerrainFileTest : public ::testing::Test {
 protected:
  // Built once for the suite and shared by its tests, which read it as the expected values and
  // must not change it.
  static void SetUpTestSuite() { terrain_ = new StagTerrain(fixtures::SyntheticStrategyTerrain()); }
  static void TearDownTestSuite() {
    delete terrain_;
    terrain_ = nullptr;
  }
  static StagTerrain* terrain_;
};
StagTerrain* StageTerrainFileTest::terrain_ = nullptr;

TEST_F(StageTerrainFileTest, TheStrategyMapLoadsAsTheFileHoldsItWithUpwardBorderNormals) {
  BareStageSets s;
  // The second argument picks the set: 0 is the strategy map here, and 2 is the battle ground in a
  // later test.
  ASSERT_TRUE(s.stage->LoadTerrain(fixtures::SyntheticStrategyFile(), 0));
  EXPECT_EQ(s.stage->TerrainFileFormat(), std::uint32_t(StageTerrainFormat::kCoarseBlock));
  const StageTerrainArrays a = s.strategy.Arrays();
  std::size_t mismatches = 0;
  for (std::uint32_t x = 0; x <= a.cellsX; ++x) {
    for (std::uint32_t z = 0; z <= a.cellsZ; ++z) {
      // z runs fastest: with 768 cells in depth a column holds 769 vertices, so vertex (1, 0) is
      // element 769.
      const TerrainVertex& got = a.vertices[std::size_t(x) * (a.cellsZ + 1) + z];
      TerrainVertex want = terrain_->Vertex(x, z);
      if (IsStageBorderVertex(x, z, a.cellsX, a.cellsZ))
        std::memcpy(want.stageBytes, kStagBorderBytes, 6);
      // Whole records are compared and the differences counted, giving one failure with a total
      // instead of up to 1,181,953 separate ones.
      if (std::memcmp(&got, &want, sizeof want) != 0) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // A border record as stored: bytes 1..6 replaced, height and byte 7 kept.
  const TerrainVertex& corner = a.vertices[a.cellsZ];
  EXPECT_EQ(corner.height, terrain_->Vertex(0, a.cellsZ).height);
  EXPECT_EQ(0, std::memcmp(corner.stageBytes, kStagBorderBytes, 6));
  // Cell entries: flags b0 x 8, material b1, overlay code b2, the rest zero.
  std::size_t cellMismatches = 0;
  for (std::uint32_t x = 0; x < a.cellsX; ++x) {
    for (std::uint32_t z = 0; z < a.cellsZ; ++z) {
      const auto& e = terrain_->Entry(x, z);
      TerrainCell want{};
      want.flags = std::uint16_t(e[0] * 8);
      want.material = e[1];
      want.overlayCode = e[2];
      if (std::memcmp(&a.cells[std::size_t(x) * a.cellsZ + z], &want, sizeof want) != 0)
        ++cellMismatches;
    }
  }
  EXPECT_EQ(cellMismatches, 0u);
  // A literal beside the computed expectations: 0x20 is a first entry byte of 4, times 8.
  EXPECT_EQ(a.cells[std::size_t(fixtures::kSyntheticDarkCells.left) * a.cellsZ +
                    std::size_t(fixtures::kSyntheticDarkCells.top)]
                .flags,
            0x20);
  EXPECT_EQ(0, std::memcmp(a.coarse, terrain_->coarse.data(), terrain_->coarse.size()));
}

TEST_F(StageTerrainFileTest, AFormat0002FileTakesTheCoarseBytesOfTheCellsAtMultiplesOfFour) {
  BareStageSets s;
  const std::vector<std::uint8_t> file = fixtures::WriteStagFile(
      fixtures::SyntheticStrategyTerrain(StageTerrainFormat::kCoarseInCells));
  ASSERT_TRUE(s.stage->LoadTerrain(file, 0));
  EXPECT_EQ(s.stage->TerrainFileFormat(), std::uint32_t(StageTerrainFormat::kCoarseInCells));
  const StageTerrainArrays a = s.strategy.Arrays();
  // 1536 / 4 by 768 / 4. This has to hold before the next line, which takes its length from the
  // same vector.
  ASSERT_EQ(terrain_->coarse.size(), 384u * 192u);
  EXPECT_EQ(0, std::memcmp(a.coarse, terrain_->coarse.data(), terrain_->coarse.size()));
  // The filler byte of the other cells reaches neither the coarse bytes nor the cells.
  const TerrainCell& cell = a.cells[1 * a.cellsZ + 1];
  EXPECT_EQ(cell.flags, terrain_->Entry(1, 1)[0] * 8);
  EXPECT_EQ(cell.overlayCode, terrain_->Entry(1, 1)[2]);
  // The same terrain as its "1002" file, cell for cell.
  BareStageSets other;
  ASSERT_TRUE(other.stage->LoadTerrain(fixtures::SyntheticStrategyFile(), 0));
  // The snapshots cover vertices, cells and coarse bytes, so after loading nothing in the arrays
  // tells which format the file had.
  EXPECT_EQ(StageSetSnapshot(a), StageSetSnapshot(other.strategy.Arrays()));
}

TEST_F(StageTerrainFileTest, AWiderSecondTerrainDropsItsFirstColumns) {
  BareStageSets s;
  // 580 columns are four more than the set's 576, so file column x + 4 lands in column x. Vertex
  // column 576 then comes from 580, the file's last.
  StagTerrain wide = fixtures::SyntheticSecondTerrain(580);
  ASSERT_TRUE(s.stage->LoadSecondTerrain(fixtures::WriteStagFile(wide)));
  const StageTerrainArrays a = s.second.Arrays();
  for (std::uint32_t x : {0u, 1u, 300u, 576u}) {
    for (std::uint32_t z : {1u, 100u, 383u}) {
      SCOPED_TRACE(testing::Message() << "vertex " << x << ", " << z);
      EXPECT_EQ(a.vertices[std::size_t(x) * 385 + z].height, wide.Vertex(x + 4, z).height);
    }
  }
  EXPECT_EQ(a.cells[0].flags, wide.Entry(4, 0)[0] * 8);
  EXPECT_EQ(a.cells[575 * 384 + 383].material, wide.Entry(579, 383)[1]);
  // The coarse bytes are not shifted with the cells: coarse column 0 stays column 0 although four
  // cell columns, one coarse column's width, were dropped. The last one kept is 576 / 4 - 1 = 143.
  EXPECT_EQ(a.coarse[0], wide.Coarse(0, 0));
  EXPECT_EQ(a.coarse[143 * 96 + 95], wide.Coarse(143, 95));
  // Exactly 576 wide keeps every column.
  StagTerrain exact = fixtures::SyntheticSecondTerrain();
  ASSERT_TRUE(s.stage->LoadSecondTerrain(fixtures::WriteStagFile(exact)));
  // The view taken before the second load still points at the set's storage, so it now shows the
  // new terrain. 385 + 1 is vertex (1, 1).
  EXPECT_EQ(a.vertices[385 + 1].height, exact.Vertex(1, 1).height);
}

TEST_F(StageTerrainFileTest, ABattleGroundLoadsIntoItsOwnSetAndOtherSetIndicesAreRefused) {
  BareStageSets s;
  StagTerrain ground(256, 256);
  ground.Vertex(10, 20).height = 99;
  const std::vector<std::uint8_t> file = fixtures::WriteStagFile(ground);
  // The same bytes go to three indices, and index 2 accepts them, so the two refusals come from
  // the set asked for and not from a damaged file.
  EXPECT_FALSE(s.stage->LoadTerrain(file, 0));
  EXPECT_FALSE(s.stage->LoadTerrain(file, 1));
  ASSERT_TRUE(s.stage->LoadTerrain(file, 2));
  EXPECT_EQ(s.battle.Arrays().vertices[10 * 257 + 20].height, 99);
}

TEST(StageTerrainRefusalTest, AMalformedStrategyMapIsRefusedWithTheArraysUnchanged) {
  BareStageSets s;
  ASSERT_TRUE(s.stage->LoadTerrain(fixtures::SyntheticStrategyFile(), 0));
  // Taken after a good load, so a refusal that cleared or partly overwrote the arrays would differ
  // from it.
  const std::vector<std::uint8_t> before = StageSetSnapshot(s.strategy.Arrays());
  const struct {
    const char* name;
    fixtures::MalformedStag kind;
  } cases[] = {{"bad magic", fixtures::MalformedStag::kBadMagic},
               {"format 2001", fixtures::MalformedStag::kFormat2001},
               {"1,535 cells wide", fixtures::MalformedStag::kWidth1535},
               {"one byte short", fixtures::MalformedStag::kShortByOne}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(s.stage->LoadTerrain(fixtures::MalformedStagFile(c.kind), 0));
    // A refusal sets the reported format to 0 even though the arrays still hold the earlier map,
    // so the format tells how the last load went, not whether terrain is present.
    EXPECT_EQ(s.stage->TerrainFileFormat(), 0u);
    EXPECT_TRUE(StageSetSnapshot(s.strategy.Arrays()) == before);
  }
}

TEST(StageSecondTerrainRefusalTest, NarrowShallowAndShortSecondTerrainsAreRefused) {
  BareStageSets s;
  ASSERT_TRUE(
      s.stage->LoadSecondTerrain(fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain())));
  const std::vector<std::uint8_t> before = StageSetSnapshot(s.second.Arrays());
  std::vector<std::uint8_t> shortFile =
      fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain(580));
  // A width of 580 is otherwise accepted, so the missing last byte is what gets this file refused.
  shortFile.pop_back();
  // Width may exceed 576 but not fall below it, while depth must be exactly 384: both 380 and 388
  // fail.
  const std::vector<std::uint8_t> files[] = {
      fixtures::WriteStagFile(StagTerrain(572, 384)),
      fixtures::WriteStagFile(StagTerrain(576, 380)),
      fixtures::WriteStagFile(StagTerrain(576, 388)), shortFile,
      std::vector<std::uint8_t>(fixtures::SyntheticStrategyFile().begin(),
                                fixtures::SyntheticStrategyFile().begin() + 15)};
  for (const std::vector<std::uint8_t>& file : files)
    EXPECT_FALSE(s.stage->LoadSecondTerrain(file));
  EXPECT_TRUE(StageSetSnapshot(s.second.Arrays()) == before);
}

}  // namespace
