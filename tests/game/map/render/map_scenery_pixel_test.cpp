// The map's scenery drawn on the OpenGL backend: the stage started on the fixture data with the
// synthetic map's terrain and a placement file of its own (a row of four trees of species 5 on
// the land beside the first base), the fixture model library as the model table, and stage
// frames at 320 x 180 under the demo table's white light. Elements go through the scenery
// pool's frame, its sink's draw entries and its queue: the stand's trees show their species'
// colour (the "STD" material: the season texture table's entry 0 x the vertex colour) at
// their tops with the ground between them, and a strongpoint piece added to the pool at a
// point in front of the stand shows its colour at its top face, the ground tile beside it.
// The frames are written as PNGs. The frame's preparation also queues the stand's shadow
// casters in the stage's shadow queue of plain or of instanced casters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/scenery_placement_writer.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/scenery_model_library.h"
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

namespace map_scenery_pixels {

using scenery_stage_pixels::kFrameHeight;
using scenery_stage_pixels::kFrameWidth;
using scenery_stage_pixels::kUp;
// The land's height in world units (height scale 0.165).
constexpr float kLandHeight = float(fixtures::kSyntheticLandByte) * 0.165f;

// The stand: four trees of species 5 in a row along +x, 4 apart, 24 west of base node 10 and
// clear of its roads; the piece 6 in front of it.
constexpr uint16_t kStandSpecies = 5;
constexpr uint32_t kStandTrees = 4;
constexpr float kStandSpacing = 4.0f;
constexpr float kStandWest = 24.0f;
constexpr uint16_t kPieceKind = 105;
constexpr float kPieceSouth = 6.0f;

Vector4 StandOrigin() {
  const MapPoint p = fixtures::MinimalMapNodePoint(10);
  return {fixtures::MapUnitsToWorld(p.x) - kStandWest, kLandHeight, fixtures::MapUnitsToWorld(p.y),
          1.0f};
}

Vector4 TreeAt(uint32_t i) {
  const Vector4 origin = StandOrigin();
  return {origin.x + kStandSpacing * float(i), origin.y, origin.z, 1.0f};
}

// The fixture data with the synthetic strategy map (596), the second terrain (597) and the
// stand as file 719, written once for the test program.
const owtest::TempDir& SceneryDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  fixtures::StageFixtureOptions options = scenery_stage_pixels::SyntheticMapStageOptions();
  const Vector4 origin = StandOrigin();
  options.extraEntries[fixtures::kStrategySceneryFileId] =
      WriteSceneryPlacementFile(fixtures::SceneryTreeStand(kStandSpecies, origin.x, origin.z,
                                                           kStandTrees, kStandSpacing, origin.y));
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

// The full-detail cells draw from the spring map's ground file 1227 (four textures, each a
// left and a right colour that differ in blue only; a tile may sample a blend of both): the
// distance of a pixel to the nearest texture's pair, any blue between the two counting as on
// it.
constexpr uint32_t kSpringGroundFile = 1227;
constexpr uint32_t kGroundFileTextures = 4;
int GroundTileDistance(uint32_t pixel) {
  const auto channel = [](uint32_t c, int shift) { return int(c >> shift & 0xFF); };
  int best = 255;
  for (uint32_t index = 0; index < kGroundFileTextures; ++index) {
    const uint32_t left = fixtures::StageMaterialTextureColour(kSpringGroundFile, index, 0);
    const uint32_t right = fixtures::StageMaterialTextureColour(kSpringGroundFile, index, 1);
    const int blue = channel(pixel, 0);
    const int low = std::min(channel(left, 0), channel(right, 0));
    const int high = std::max(channel(left, 0), channel(right, 0));
    best = std::min(best, std::max({std::abs(channel(pixel, 16) - channel(left, 16)),
                                    std::abs(channel(pixel, 8) - channel(left, 8)),
                                    std::max({low - blue, blue - high, 0})}));
  }
  return best;
}

class MapSceneryPixels : public scenery_stage_pixels::SceneryStagePixelTest {
 protected:
  std::string DataFolder() override { return SceneryDataFolder().Path().string(); }

  // The camera 30 above and 12 south of the stand's middle, looking at it.
  void LookAtStand() {
    const Vector4 middle{(TreeAt(0).x + TreeAt(kStandTrees - 1).x) / 2, kLandHeight,
                         StandOrigin().z, 1.0f};
    const Vector4 eye{middle.x, middle.y + 30.0f, middle.z - 12.0f, 1.0f};
    root_->GetCamera().Setup(eye, middle, kUp, 0.0f, 0.8f, 1.0f, 8000.0f, 16.0f / 9.0f, 0.0f);
  }
};

// The stand's trees are the variant kinds of their species: each shows its colour at its
// projected top with nothing else drawn before it, and the ground shows between them.
TEST_F(MapSceneryPixels, ATreeStandFromThePlacementFileShowsEveryTree) {
  LookAtStand();
  const std::vector<uint8_t> pixels = DrawFrames("MapSceneryTreeStand");
  const uint32_t want = Shown(fixtures::SceneryTreeColour(kStandSpecies));
  for (uint32_t i = 0; i < kStandTrees; ++i) {
    const Vector4 tree = TreeAt(i);
    const uint32_t top =
        PixelOf(pixels, {tree.x, tree.y + fixtures::kSceneryTreeHeight, tree.z, 1.0f});
    EXPECT_LE(obgl::testing::PixelChannelDistance(top, want), 4)
        << i << ": " << std::hex << top << " want " << want;
  }
  for (uint32_t i = 0; i + 1 < kStandTrees; ++i) {
    const Vector4 tree = TreeAt(i);
    const uint32_t ground =
        PixelOf(pixels, {tree.x + kStandSpacing / 2, kLandHeight, tree.z, 1.0f});
    EXPECT_LE(GroundTileDistance(ground), 4) << i << ": " << std::hex << ground;
  }
}

// The frame's preparation begins the stage's two shadow queues, gives the stand's trees (all
// within the shadow radius of the camera's look-at point) to the one of plain casters or, with
// instancing, of instanced casters, and flushes both for the shadow pass.
TEST_F(MapSceneryPixels, TheFramesPreparationQueuesTheStandsShadowCasters) {
  constexpr int32_t kPlainShadowQueue = 3;
  constexpr int32_t kInstancedShadowQueue = 4;
  LookAtStand();
  DrawFrames("");
  CRenderOptions* options = CreateRenderOptions();
  options->shadow = 1;
  for (const int32_t instancing : {0, 1}) {
    options->instancing = instancing;
    root_->Render().PrepareFrame();
    for (const int32_t queue : {kPlainShadowQueue, kInstancedShadowQueue}) {
      const CStageDrawCoordinator& shadow = root_->Coordinator(queue);
      const bool takes = (queue == kInstancedShadowQueue) == (instancing != 0);
      EXPECT_FALSE(shadow.IsCollecting()) << instancing << " " << queue;
      EXPECT_EQ(shadow.RecordCount(), takes ? kStandTrees : 0u) << instancing << " " << queue;
    }
    root_->Render().FinishFrame();
  }
}

TEST_F(MapSceneryPixels, AStrongpointPieceAddedAtAPointStandsThere) {
  const Vector4 origin = StandOrigin();
  const Vector4 piece{origin.x + kStandSpacing / 2, kLandHeight, origin.z - kPieceSouth, 1.0f};
  ASSERT_GE(
      root_->Render().SceneryPool().Add(
          fixtures::SceneryRecord(kPieceKind, piece.x, piece.z, piece.y), kMapSceneryCapacity),
      0);
  LookAtStand();
  const std::vector<uint8_t> pixels = DrawFrames("MapSceneryPiece");
  // The unit box's top face, and the ground a box width to either side.
  const uint32_t want = Shown(fixtures::SceneryPropColour(kPieceKind));
  const uint32_t top = PixelOf(pixels, {piece.x, piece.y + 0.5f, piece.z, 1.0f});
  EXPECT_LE(obgl::testing::PixelChannelDistance(top, want), 4)
      << std::hex << top << " want " << want;
  for (const float side : {-1.5f, 1.5f}) {
    const uint32_t ground = PixelOf(pixels, {piece.x + side, kLandHeight, piece.z, 1.0f});
    EXPECT_LE(GroundTileDistance(ground), 4) << side << ": " << std::hex << ground;
  }
}

}  // namespace map_scenery_pixels
