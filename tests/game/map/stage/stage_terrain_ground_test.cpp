// The strategy map's ground as the simulation reads it: loaded from the archives' terrain
// file, answering the map conversions with the same heights as a stage over the same file,
// flat without the file.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/core/param_table.h"
#include "game/map/stage/renderer/stage_terrain_ground.h"
#include "game/world/map/map_conversions.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// Takes out whatever the test installed and puts back the query it found.
class StageTerrainGroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMapGroundHeightQuery(nullptr);
    savedSquare_ = GetParam(ParamId::szSQUARE);
    SetParam(ParamId::szSQUARE, 1024);
  }
  void TearDown() override {
    RemoveMapGround();
    SetMapGroundHeightQuery(previous_);
    SetParam(ParamId::szSQUARE, savedSquare_);
  }
  MapGroundHeightQuery previous_ = nullptr;
  std::int32_t savedSquare_ = 0;
};

TEST_F(StageTerrainGroundTest, TheArchivesTerrainFileAnswersTheConversionsAsTheStageDoes) {
  owtest::TempDir dir;
  SetHostFolder(dir.Path().string());
  // The first two archives in full, the second holding the terrain file; one entry in each
  // of the others.
  constexpr std::array<std::uint32_t, 8> kUpToTheTerrain = {322, 285, 1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(fixtures::WriteResourceArchives(
      dir.Path().string(), kUpToTheTerrain,
      {{kStrategyTerrainFileId, fixtures::SyntheticStrategyFile()}}));
  ASSERT_TRUE(CDataFileLoader::Init());
  InstallMapGround();
  CDataFileLoader::Destroy();
  SetHostFolder("");
  ASSERT_NE(GetMapGround(), nullptr) << MapGroundFault();
  EXPECT_EQ(MapGroundFault(), "");
  EXPECT_TRUE(MapGroundAnswers());
  // The bases' nodes stand on the land, the sea node in the water.
  Vector4 world{};
  const MapPoint base = fixtures::MinimalMapNodePoint(10);
  PointToWorld(&base, &world);
  EXPECT_FLOAT_EQ(world.y, 40.0f * 0.165f);
  const MapPoint sea = fixtures::MinimalMapNodePoint(fixtures::kMinimalMapSeaNode);
  PointToWorld(&sea, &world);
  EXPECT_FLOAT_EQ(world.y, (20.0f + 0.075f) * 0.165f);
  // Wherever asked, the same surface as a stage over the same file.
  fixtures::SyntheticMapStage stage;
  std::mt19937 random(96);
  std::uniform_real_distribution<float> x(0.0f, 3839.9f);
  std::uniform_real_distribution<float> z(0.0f, 1919.9f);
  for (int i = 0; i < 2000; ++i) {
    const float px = i < 1000 ? x(random) : 1000.0f + x(random) / 2.0f;  // half on the ridge
    const float pz = i < 1000 ? z(random) : 860.0f + z(random) / 9.6f;
    ASSERT_EQ(MapGroundSurfaceHeight(px, pz), stage.Stage().GetSurfaceHeightAt(px, pz))
        << px << ", " << pz;
  }
  EXPECT_FLOAT_EQ(MapGroundSurfaceHeight(2000.0f, 960.0f), 200.0f * 0.165f);
  // Taken out again, the ground goes with it.
  RemoveMapGround();
  EXPECT_EQ(GetMapGround(), nullptr);
  EXPECT_FALSE(MapGroundAnswers());
}

TEST_F(StageTerrainGroundTest, WithoutTheFileTheQueryAnswersAFlatGround) {
  ASSERT_FALSE(CDataFileLoader::IsReady());
  InstallMapGround();
  EXPECT_TRUE(MapGroundAnswers());
  EXPECT_EQ(GetMapGround(), nullptr);
  EXPECT_EQ(MapGroundFault(), "the archives are not open");
  EXPECT_EQ(MapGroundSurfaceHeight(500.0f, 500.0f), 0.0f);
  // A query installed over it stays when the ground is taken out.
  const MapGroundHeightQuery other = [](float, float) { return 1.0f; };
  SetMapGroundHeightQuery(other);
  RemoveMapGround();
  EXPECT_EQ(SetMapGroundHeightQuery(nullptr), other);
}

TEST(MapGroundDataTest, ARefusedFileKeepsWhatWasLoaded) {
  CMapGroundData ground;
  EXPECT_EQ(ground.Load(fixtures::MalformedStagFile(fixtures::MalformedStag::kFormat2001)),
            StageTerrainFault::kBadFormat);
  EXPECT_FALSE(ground.IsLoaded());
  ASSERT_EQ(ground.Load(fixtures::SyntheticStrategyFile()), StageTerrainFault::kNone);
  EXPECT_EQ(ground.Load(fixtures::MalformedStagFile(fixtures::MalformedStag::kShortByOne)),
            StageTerrainFault::kTruncated);
  EXPECT_TRUE(ground.IsLoaded());
  EXPECT_FLOAT_EQ(ground.Terrain().GetHeightAt(2000.0f, 960.0f), 33.0f);
  EXPECT_EQ(DescribeStageTerrainFault(StageTerrainFault::kTruncated),
            "shorter than its size implies");
}

}  // namespace
