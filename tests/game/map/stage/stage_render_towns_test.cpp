// The renderer's town display over the synthetic map: bound and switched on by the build,
// and the base records' requests that waited while every town was rebuilt replayed by the
// next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/camera.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/town_display.h"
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

}  // namespace
