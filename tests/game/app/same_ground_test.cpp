// One ground whatever draws the map: a headless game and the same game beside a stage over
// the same terrain file read the same heights through the simulation's conversions, and save
// alike after three game months.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/headless_game.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/stage/renderer/stage_terrain_ground.h"
#include "game/world/map/map_conversions.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/app/headless_scenario_test.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

constexpr std::int64_t kSameGroundFrameBudget = 3 * 360 * 12 + 5000;

// The headless scenario with archives whose strategy-map terrain is the synthetic map.
class SameGroundTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    SetHostFolder(archives_.Path().string());
    constexpr std::array<std::uint32_t, 8> kUpToTheTerrain = {322, 285, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(fixtures::WriteResourceArchives(
        archives_.Path().string(), kUpToTheTerrain,
        {{kStrategyTerrainFileId, fixtures::SyntheticStrategyFile()}}));
    ASSERT_TRUE(CDataFileLoader::Init());
  }
  void TearDown() override {
    CDataFileLoader::Destroy();
    SetHostFolder("");
    HeadlessScenarioTest::TearDown();
  }
  owtest::TempDir archives_;
};

// The heights the conversions give at the minimal map's nodes and along the ridge.
std::vector<float> SameGroundConvertedHeights() {
  std::vector<float> heights;
  Vector4 world{};
  for (const std::int32_t node : fixtures::kMinimalMapNodes) {
    const MapPoint point = fixtures::MinimalMapNodePoint(node);
    PointToWorld(&point, &world);
    heights.push_back(world.y);
  }
  for (std::int32_t x = 200; x < 600; x += 7) {
    const MapPoint square{x, 190};  // map cells over the ridge's crest (z 960)
    CellToWorld(&square, &world);
    heights.push_back(world.y);
  }
  return heights;
}

TEST_F(SameGroundTest, AHeadlessGameAndOneBesideAStageReadOneGroundAndSaveAlike) {
  std::vector<float> heights[2];
  for (const bool withStage : {false, true}) {
    SCOPED_TRACE(withStage ? "beside a stage" : "headless");
    std::unique_ptr<fixtures::SyntheticMapStage> stage;
    if (withStage) {
      stage = std::make_unique<fixtures::SyntheticMapStage>();
      RegisterStageInstances(&stage->Stage(), &stage->Stage().MainTerrain());
    }
    {
      CHeadlessGame game;
      ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
      ASSERT_TRUE(MapGroundAnswers());
      ASSERT_NE(GetMapGround(), nullptr) << MapGroundFault();
      heights[withStage] = SameGroundConvertedHeights();
      const CGameDate start = game.GetDate();
      CGameDate end;
      start.AddHoursTo(end, 3 * CGameDate::kHoursPerMonth);
      ASSERT_TRUE(game.RunUntilDate(end, kSameGroundFrameBudget)) << game.GetError();
      ASSERT_TRUE(game.SaveSlot(withStage ? 2 : 1)) << game.GetError();
    }
    if (withStage) {
      // The stage's own surface is the simulation's ground.
      Vector4 world{};
      const MapPoint sea = fixtures::MinimalMapNodePoint(fixtures::kMinimalMapSeaNode);
      PointToWorld(&sea, &world);
      EXPECT_FLOAT_EQ(world.y, 0.0f);  // the runner took its query back
      const MapPoint base = fixtures::MinimalMapNodePoint(10);
      const float x = float(base.x) * 5.0f / 1024.0f;
      const float z = float(base.y) * 5.0f / 1024.0f;
      EXPECT_EQ(heights[1][0], stage->Stage().GetSurfaceHeightAt(x, z));
      RegisterStageInstances(nullptr, nullptr);
    }
  }
  EXPECT_EQ(heights[0], heights[1]);
  EXPECT_FLOAT_EQ(heights[0][0], 40.0f * 0.165f);             // a base on the land
  EXPECT_FLOAT_EQ(heights[0][5], (20.0f + 0.075f) * 0.165f);  // the sea node's water
  EXPECT_GT(*std::max_element(heights[0].begin(), heights[0].end()), 30.0f);  // the ridge
  ExpectSlotsOneAndTwoAlike();
}

}  // namespace
