// The castles drawn and cast by the stage frame itself on the OpenGL backend: the stage started
// on the fixture data with the synthetic map's terrain and the fixture model library as its
// model table, whose castle keeps are white "STD" boxes. A castle the visibility refresh culls
// into the frame's visible list shows its keep in the model pass (the box's colour at its
// projected top, under the table's light straight down), and the frame's preparation
// queues the keep in the stage's shadow queue of plain or of instanced casters. A castle whose
// keep is its part 3 registers that part's box under that part's matrix as its shadow caster.
// The frames are 320 x 180 and written as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_scenery_part_models.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/render/scenery_library_files.h"
#include "tests/game/map/render/scenery_stage_pixel_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace stage_model_queue_pixels {

using scenery_stage_pixels::kUp;
constexpr uint32_t kKeepArgb = 0xFFF0ECE0u;
constexpr int32_t kPlainShadowQueue = 3;
constexpr int32_t kInstancedShadowQueue = 4;

// Castle sites on the land west of base node 10, clear of its roads: the keep-only castle
// and the castle of kind 3.
constexpr float kKeepWest = 24.0f;
constexpr float kPart3KeepWest = 60.0f;

Vector4 SiteWestOfBase(float west) {
  const MapPoint p = fixtures::MinimalMapNodePoint(10);
  return {fixtures::MapUnitsToWorld(p.x) - west, 0.0f, fixtures::MapUnitsToWorld(p.y), 1.0f};
}

std::int32_t MapUnits(float world) { return std::int32_t(world * 64.0f / 5.0f); }

// The fixture data with the synthetic strategy map (596) and the second terrain (597),
// written once for the test program.
const owtest::TempDir& ModelQueueDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  const fixtures::StageFixtureOptions options = scenery_stage_pixels::SyntheticMapStageOptions();
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

class StageModelQueuePixels : public scenery_stage_pixels::SceneryStagePixelTest {
 protected:
  std::string DataFolder() override { return ModelQueueDataFolder().Path().string(); }
  void SetUp() override {
    SceneryStagePixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    partModels_ = std::make_unique<CSceneryPartModels>(library_.get());
    Stage().CastleModels().SetBinding({partModels_.get(), false, false});
  }

  // A castle of the kind and category at the site, on the ground.
  CStageCastleModel& PlaceCastle(std::int32_t kind, CastleCategory category, const Vector4& at) {
    const std::int32_t slot = Stage().PlaceBaseModel(kind, MapUnits(at.x), MapUnits(at.z), 0, 0,
                                                     std::int32_t(category), 240, 3);
    EXPECT_GE(slot, 0);
    return Stage().CastleModels().Element(std::max(slot, 0));
  }

  // The camera 20 above and 12 south of the point, looking at it; the visibility refresh
  // culls the castles near it into the frame's visible list.
  void LookAt(const Vector4& point) {
    const Vector4 eye{point.x, point.y + 20.0f, point.z - 12.0f, 1.0f};
    root_->GetCamera().Setup(eye, point, kUp, 0.0f, 0.8f, 1.0f, 8000.0f, 16.0f / 9.0f, 0.0f);
    Stage().RefreshVisibility(root_->GetCamera());
  }

  // The records the frame's preparation leaves in a shadow queue.
  uint32_t PreparedShadowRecords(int32_t queue) {
    Stage().PrepareFrame();
    const uint32_t records = root_->Coordinator(queue).RecordCount();
    EXPECT_FALSE(root_->Coordinator(queue).IsCollecting());
    Stage().FinishFrame();
    return records;
  }

  std::unique_ptr<CSceneryPartModels> partModels_;
};

TEST_F(StageModelQueuePixels, AVisibleCastleShowsItsKeepAndQueuesItAsAShadowCaster) {
  Vector4 site = SiteWestOfBase(kKeepWest);
  site.y = Stage().GetSurfaceHeightAt(site.x, site.z);
  CStageCastleModel& castle = PlaceCastle(0, CastleCategory::kMainOnly, site);
  const Vector4 foot = castle.GetPosition();
  // Without instancing the refresh binds the keep's own instance.
  CRenderOptions* options = CreateRenderOptions();
  options->instancing = 0;
  LookAt({foot.x, foot.y + fixtures::kCastleKeepHeight / 2, foot.z, 1.0f});
  ASSERT_TRUE(castle.IsVisible()) << "the refresh did not list the castle";
  // It casts from the first frame prepared after the refresh, before any colour pass.
  options->shadow = 1;
  EXPECT_EQ(PreparedShadowRecords(kPlainShadowQueue), 1u);
  EXPECT_EQ(Stage().ModelPartList().Items().size(), 1u);
  options->shadow = 0;

  const std::vector<uint8_t> pixels = DrawFrames("StageModelQueueKeep");
  const uint32_t want = Shown(kKeepArgb);
  const uint32_t top =
      PixelOf(pixels, {foot.x, foot.y + fixtures::kCastleKeepHeight, foot.z, 1.0f});
  // The model pass lights with its own (camera) light set, within a few steps of the
  // scenery's white light.
  EXPECT_LE(obgl::testing::PixelChannelDistance(top, want), 12)
      << std::hex << top << " want " << want;
  // Beside the keep the ground shows.
  const float aside = 2.0f * fixtures::kCastleKeepHalfWidth;
  EXPECT_GT(obgl::testing::PixelChannelDistance(
                PixelOf(pixels, {foot.x + aside, site.y, foot.z, 1.0f}), want),
            16);

  // The keep is the one part the preparation adds to the scenery's shadow casters, in the
  // queue of plain casters or, with instancing, of instanced ones.
  options->shadow = 1;
  for (const int32_t instancing : {0, 1}) {
    SCOPED_TRACE(instancing);
    options->instancing = instancing;
    const int32_t taking = instancing != 0 ? kInstancedShadowQueue : kPlainShadowQueue;
    const int32_t other = instancing != 0 ? kPlainShadowQueue : kInstancedShadowQueue;
    const uint32_t withKeep = PreparedShadowRecords(taking);
    EXPECT_EQ(PreparedShadowRecords(other), 0u);
    Stage().SetModelsEnabled(false);
    const uint32_t without = PreparedShadowRecords(taking);
    Stage().SetModelsEnabled(true);
    EXPECT_EQ(withKeep, without + 1);
  }
  // Without the shadow option nothing is queued for the shadow pass.
  options->shadow = 0;
  options->instancing = 0;
  EXPECT_EQ(PreparedShadowRecords(kPlainShadowQueue), 0u);
}

TEST_F(StageModelQueuePixels, AKeepOnPart3CastsWithPart3sMatrix) {
  Vector4 site = SiteWestOfBase(kPart3KeepWest);
  site.y = Stage().GetSurfaceHeightAt(site.x, site.z);
  CStageCastleModel& castle = PlaceCastle(3, CastleCategory::kFull, site);
  // Level 1 of part 3: model 129, a keep box.
  castle.SetPart3Level(1);
  castle.Build(&Stage());
  LookAt(castle.GetPosition());
  ASSERT_TRUE(castle.IsVisible());
  ASSERT_NE(castle.GetPartModelId(3), kNoCastleModel);
  const Matrix44& part3 = *castle.GetPartMatrix(3);
  ASSERT_NE(part3(3, 0), castle.GetPartMatrix(0)->m[3][0]) << "part 3 stands on part 0";

  std::vector<StageShadowCaster> casters;
  std::uint32_t count = 0;
  Stage().CollectShadowCasters(casters, count);
  const auto keep = std::find_if(casters.begin(), casters.end(),
                                 [&](const StageShadowCaster& c) { return c.world == &part3; });
  ASSERT_NE(keep, casters.end()) << "the castle casts with another part's matrix";
  EXPECT_FLOAT_EQ(keep->boundsMax.y, fixtures::kCastleKeepHeight);
  EXPECT_FLOAT_EQ(keep->boundsMax.x, fixtures::kCastleKeepHalfWidth);
}

}  // namespace stage_model_queue_pixels
