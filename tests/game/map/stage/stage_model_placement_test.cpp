// The renderer's model placement on the synthetic strategy map: the ground height a model
// takes, the flatness of a part's ground, the occupancy cells of the pools and the placement
// operations.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/stage_render.h"

namespace {

constexpr float kCell = 2.5f;
constexpr float kHeightStep = 0.165f;

// The ridge's southern flank at column 800 rises 4 height steps per terrain cell along z,
// from the land at row 344 to the crest at row 384.
constexpr float kFlankX = 800.0f * kCell;
constexpr float kFlankSlope = 4.0f * kHeightStep / kCell;
float FlankHeight(float z) { return (40.0f + 4.0f * (z / kCell - 344.0f)) * kHeightStep; }
constexpr float kFlankZ = 364.0f * kCell;
// Land at byte 40 west of the ridge.
constexpr float kLandX = 300.0f * kCell;
constexpr float kLandZ = 300.0f * kCell;
constexpr float kLandHeight = 40.0f * kHeightStep;

StageModelBox Box(float halfX, float minY, float maxY, float halfZ) {
  return {-halfX, minY, -halfZ, halfX, maxY, halfZ};
}

class StageModelPlacementTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { map_ = new fixtures::SyntheticMapStage; }
  static void TearDownTestSuite() {
    delete map_;
    map_ = nullptr;
  }
  static CStageRender& Stage() { return map_->Stage(); }

  static fixtures::SyntheticMapStage* map_;
};
fixtures::SyntheticMapStage* StageModelPlacementTest::map_ = nullptr;

TEST_F(StageModelPlacementTest, AModelSinksToTheLowestGroundUnderItAndRisesOutOfHigherGround) {
  const float g = FlankHeight(kFlankZ);
  // Half extents 2 x 0.8 = 1.6 reach 1.6 x kFlankSlope down and up the flank.
  const float drop = 1.6f * kFlankSlope;
  const StageModelBox unit = Box(2.0f, 0.0f, 1.0f, 2.0f);
  const StageModelBox low = Box(2.0f, 0.0f, 0.5f, 2.0f);
  const StageModelBox raised = Box(2.0f, 0.5f, 1.5f, 2.0f);
  // Long along x: across the flank at yaw 0, down it when turned by 90 degrees.
  const StageModelBox wall = Box(5.0f, 0.0f, 4.0f, 0.5f);
  const struct {
    const char* what;
    float x, z;
    std::uint8_t direction;
    std::int32_t index;
    const StageModelBox* box;
    float height;
  } cases[] = {
      {"flat land", kLandX, kLandZ, 0, 10, &unit, kLandHeight},
      {"a bottom above the origin reaches the ground", kLandX, kLandZ, 0, 10, &raised,
       kLandHeight - 0.5f},
      {"a tall model on the flank sinks to its lowest corner", kFlankX, kFlankZ, 0, 10, &unit,
       g - drop},
      // Sunk by `drop`, its top (0.45) lies below the uphill corner's ground (g + drop).
      {"a low model rises out of the uphill ground", kFlankX, kFlankZ, 0, 10, &low,
       g - drop + (2.0f * drop - 0.45f)},
      {"a wall across the flank", kFlankX, kFlankZ, 0, 10, &wall, g - 0.4f * kFlankSlope},
      {"the wall turned down the flank", kFlankX, kFlankZ, 45, 10, &wall, g - 4.0f * kFlankSlope},
      {"model 224 keeps 0.6 of its extents", kFlankX, kFlankZ, 0, 224, &unit,
       g - 1.2f * kFlankSlope},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Stage().GroundSnapHeight(c.x, c.z, c.direction, c.index, c.box), c.height, 2e-3f)
        << c.what;
}

TEST_F(StageModelPlacementTest, FloatingModelsStandAboveTheWaterAndModelsWithoutARecordOnIt) {
  const float x = fixtures::SyntheticSeaCentreX() * kCell;
  const float z = fixtures::SyntheticSeaCentreZ() * kCell;
  const float water = Stage().GetSurfaceHeightAt(x, z);
  ASSERT_GT(water, Stage().MainTerrain().GetHeightAt(x, z) + 1.0f);
  const StageModelBox unit = Box(1.0f, 0.0f, 1.0f, 1.0f);
  for (std::int32_t index = 88; index <= 93; ++index)
    EXPECT_FLOAT_EQ(Stage().GroundSnapHeight(x, z, 0, index, &unit), water + 0.2f) << index;
  // Beside the floating range a model sinks to the sea floor.
  for (const std::int32_t index : {87, 94})
    EXPECT_LT(Stage().GroundSnapHeight(x, z, 0, index, &unit), water - 1.0f) << index;
  // An index outside the model table has no record: the model stands on the surface.
  for (const std::int32_t index : {-1, 463, 700}) {
    EXPECT_FLOAT_EQ(Stage().GroundSnapHeight(x, z, 0, index, nullptr), water) << index;
    EXPECT_FLOAT_EQ(Stage().GroundSnapHeight(kFlankX, kFlankZ, 0, index, nullptr),
                    FlankHeight(kFlankZ))
        << index;
  }
}

TEST_F(StageModelPlacementTest, APartIsLevelWhenTheGroundUnderItsCornersIsWithinAQuarterUnit) {
  const Vector4 land[4] = {{kLandX - 2.0f, 0.0f, kLandZ - 2.0f, 1.0f},
                           {kLandX + 2.0f, 0.0f, kLandZ - 2.0f, 1.0f},
                           {kLandX - 2.0f, 0.0f, kLandZ + 2.0f, 1.0f},
                           {kLandX + 2.0f, 0.0f, kLandZ + 2.0f, 1.0f}};
  EXPECT_TRUE(Stage().IsGroundLevelUnder(kLandHeight, land));
  EXPECT_TRUE(Stage().IsGroundLevelUnder(kLandHeight + 0.25f, land));
  EXPECT_FALSE(Stage().IsGroundLevelUnder(kLandHeight + 0.3f, land));
  EXPECT_FALSE(Stage().IsGroundLevelUnder(kLandHeight - 0.3f, land));
  // On the flank corners 0.5 apart along z lie 0.132 from the middle: level; 2 apart not.
  const float g = FlankHeight(kFlankZ);
  const Vector4 near[2] = {{kFlankX, 0.0f, kFlankZ - 0.5f, 1.0f},
                           {kFlankX, 0.0f, kFlankZ + 0.5f, 1.0f}};
  const Vector4 far[2] = {{kFlankX, 0.0f, kFlankZ - 2.0f, 1.0f},
                          {kFlankX, 0.0f, kFlankZ + 2.0f, 1.0f}};
  EXPECT_TRUE(Stage().IsGroundLevelUnder(g, near));
  EXPECT_FALSE(Stage().IsGroundLevelUnder(g, far));
  // The sea's water does not count: the ground is the sea floor.
  const float x = fixtures::SyntheticSeaCentreX() * kCell;
  const float z = fixtures::SyntheticSeaCentreZ() * kCell;
  const Vector4 sea[1] = {{x, 0.0f, z, 1.0f}};
  EXPECT_FALSE(Stage().IsGroundLevelUnder(Stage().GetSurfaceHeightAt(x, z), sea));
}

TEST(StageOccupancyCellTest, AnOwnerTakesTheCellFromTheOtherPoolsAndKeepsTheGridObject) {
  using namespace stage_object_kind;
  StageObjectCell cell;
  cell.kinds = kPoolObject | kGridObject;
  cell.objectIndex = 7;
  cell.gridObjectIndex = 12;
  MarkCellOwner(cell, kFacility, 3);
  EXPECT_EQ(cell.objectIndex, 3);
  EXPECT_EQ(cell.kinds, kFacility | kGridObject);
  MarkCellOwner(cell, kCastle, 5);
  EXPECT_EQ(cell.kinds, kCastle | kGridObject);
  ReleaseCellOwner(cell);
  EXPECT_EQ(cell.objectIndex, kNoCellObject);
  EXPECT_EQ(cell.kinds, kGridObject);
  EXPECT_EQ(cell.gridObjectIndex, 12);
}

}  // namespace
