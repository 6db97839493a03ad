// The renderer's town display over the synthetic map: bound and switched on by the build,
// the base records' requests that waited while every town was rebuilt replayed by the next
// frame, and no detail town chosen while the site pick's switch is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/map_town_display.h"
#include "game/map/render/town_ground.h"
#include "game/map/render/town_ground_patches.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_render_frame.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/town_display.h"
#include "game/world/bases/town_layout.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

class StageRenderTownsTest : public SyntheticMapSuite<obgl::testing::DeviceTest> {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    Stage().SelectMap(0);
    camera_.Setup({1900.0f, 120.0f, 850.0f, 1.0f}, {1900.0f, 20.0f, 950.0f, 1.0f},
                  {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.8f, 1.0f, 5000.0f, 1.333f, 0.0f);
    Stage().SetCamera(&camera_);
  }
  void TearDown() override {
    StagePickSwitch() = 0;
    Stage().SetCamera(nullptr);
    device_->EndFrame();
    DeviceTest::TearDown();
  }
  std::int32_t CountCalls(const fixtures::TownDisplayDouble& display, const std::string& call) {
    return std::int32_t(std::count(display.Calls().begin(), display.Calls().end(), call));
  }

  obgl::CCamera camera_;
};

TEST_F(StageRenderTownsTest, TheBuildBindsTheTownDisplayWithItsEffectsOn) {
  CMapTownDisplay& towns = Stage().TownDisplay();
  EXPECT_TRUE(towns.EffectsEnabled());
  EXPECT_FALSE(towns.IsDeferring());
  EXPECT_TRUE(towns.TownEntries().empty());
  // Without a castle model on the map a base has no town.
  EXPECT_EQ(towns.CastleModelOf(12), -1);
}

TEST_F(StageRenderTownsTest, RequestsQueuedWhileTheTownsAreRebuiltAreReplayedOnceByTheNextFrame) {
  fixtures::TestWorld world;
  fixtures::TownDisplayDouble display;
  CKyoten* base = world.PlaceKyotenAt(30, world.Seiryoku(2), {1000, 1000});
  ASSERT_NE(base, nullptr);
  fixtures::LayOutTown(*base, {{4, 0}, {4, 0}}, {960, 640}, 4, 32);
  display.SetDeferring(true);
  for (int twice = 0; twice < 2; ++twice) {
    SetDistrictFacility(base, 1, 9, CKukakuShisetsu::kStateComplete, 0);
    ClearDistrictFacility(base, 0);
  }
  EXPECT_EQ(DeferredFacilityRequests().Requests().size(), 2u);
  display.SetDeferring(false);
  display.Calls().clear();
  Stage().Update();
  EXPECT_TRUE(DeferredFacilityRequests().Requests().empty());
  EXPECT_TRUE(DeferredCategoryRequests().Requests().empty());
  EXPECT_EQ(CountCalls(display, "remove facility 1"), 1);
  EXPECT_EQ(CountCalls(display, "place facility 1"), 1);
  EXPECT_EQ(CountCalls(display, "remove facility 0"), 1);
  EXPECT_EQ(CountCalls(display, "place facility 0"), 0);
  // Nothing is left for the frame after.
  display.Calls().clear();
  Stage().Update();
  EXPECT_TRUE(display.Calls().empty());
}

// With the town display bound to the camera's look-at point, a castle's town there becomes a
// detail town on the next frame, but not while the site pick's switch is set.
TEST_F(StageRenderTownsTest, WhileThePickSwitchIsSetTheFrameChoosesNoDetailTown) {
  fixtures::TestWorld world;
  constexpr std::uint32_t kNode = 31;
  constexpr Vector4 kTarget{1900.0f, 20.0f, 950.0f, 1.0f};
  CStageCastleModelPool& castles = Stage().CastleModels();
  std::int32_t k = 0;
  while (k < castles.Capacity() && castles.GetElement(k).IsAlive()) ++k;
  ASSERT_LT(k, castles.Capacity());
  CStageCastleModel& castle = castles.GetElement(k);
  castle.SetAlive(true);
  castle.SetBaseNodeId(std::uint16_t(kNode));
  Matrix44 at;
  MatrixTranslation(&at, kTarget);
  castle.SetPartMatrix(at, 0);
  const CTerrainHeightField& terrain = Stage().MainTerrain();
  const auto i = std::int32_t((kTarget.x - terrain.GetOriginX()) / terrain.GetCellSizeX());
  const auto j = std::int32_t((kTarget.z - terrain.GetOriginZ()) / terrain.GetCellSizeZ());
  GetTownLayouts()->Obtain(kNode).cellBounds = {i, j, i + 2, j + 2};
  // The synthetic map's stage is not built: its town display is bound here, to patches of the
  // test's and without the terrain, which the detail towns leave as it is.
  std::vector<std::byte> scratch(kStageScratchBytes);
  StageLayerResources resources;
  resources.device = device_;
  resources.scratch = scratch;
  CTownGroundPatches patches;
  ASSERT_EQ(patches.Init(terrain, resources, 4), 1);
  MapTownDisplayLinks links;
  links.castles = &castles;
  links.patches = &patches;
  links.ground.cameraFocus = [&]() -> std::optional<Vector4> { return kTarget; };
  CMapTownDisplay& towns = Stage().TownDisplay();
  towns.Bind(links);

  StagePickSwitch() = 1;
  Stage().Update();
  EXPECT_EQ(towns.Ground().DetailSlotOf(k), -1);
  StagePickSwitch() = 0;
  Stage().Update();
  EXPECT_NE(towns.Ground().DetailSlotOf(k), -1);

  towns.ClearDetailTowns();
  towns.Bind(MapTownDisplayLinks{});
  patches.Teardown();
  castle.SetAlive(false);
}

}  // namespace
