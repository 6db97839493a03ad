// The strategy map drawn on the OpenGL backend: the stage started on the fixture data with the
// synthetic map's terrain files, the map data loaded, and one frame of the stage root at
// 1280 x 720 with the camera over the first two bases at zoom level 3. The road between them
// shows the road texture, the land beside it the ground tile; a low view towards the sea shows
// the water out to its cover, the sky dome above the map with the cloud sheet overhead and,
// from the far zooms, the backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/scenery/cloud_plane.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/map/layers/cloud_layer.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_graphics_settings.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_map_frame_test.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace stage_map_pixels {

constexpr uint32_t kFrameWidth = 1280;
constexpr uint32_t kFrameHeight = 720;
constexpr Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};

// The full-detail cells draw from the ground set, the spring map's ground file 1227 (four
// textures, each a left and a right colour that differ in blue only). A tile's rectangle is
// narrower than a texel of the fixture's 16-texel textures, so a tile at the split samples a
// blend of both halves: the distance of a pixel to the nearest texture's pair of colours,
// any blue between the two counting as on it.
// The ground set is not read as sRGB, so the sRGB back buffer stores its colours encoded.
constexpr uint32_t kSpringGroundFile = 1227;
constexpr uint32_t kGroundFileTextures = 4;
int TileDistance(uint32_t pixel) {
  const auto channel = [](uint32_t c, int shift) { return int(c >> shift & 0xFF); };
  int best = 255;
  for (uint32_t index = 0; index < kGroundFileTextures; ++index) {
    const uint32_t left = obgl::testing::SrgbEncoded(
        fixtures::StageMaterialTextureColour(kSpringGroundFile, index, 0));
    const uint32_t right = obgl::testing::SrgbEncoded(
        fixtures::StageMaterialTextureColour(kSpringGroundFile, index, 1));
    const int blue = channel(pixel, 0);
    const int low = std::min(channel(left, 0), channel(right, 0));
    const int high = std::max(channel(left, 0), channel(right, 0));
    const int distance = std::max({std::abs(channel(pixel, 16) - channel(left, 16)),
                                   std::abs(channel(pixel, 8) - channel(left, 8)),
                                   std::max({low - blue, blue - high, 0})});
    best = std::min(best, distance);
  }
  return best;
}

// The land's and the water plane's heights in world units (height scale 0.165).
constexpr float kLandHeight = float(fixtures::kSyntheticLandByte) * 0.165f;
constexpr float kWaterHeight = (20.0f + 0.075f) * 0.165f;
constexpr float kCellWorld = 2.5f;

// The fixture data with the synthetic strategy map (596) and second terrain (597), written
// once for the test program.
const owtest::TempDir& MapDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  fixtures::StageFixtureOptions options;
  options.extraEntries[596] = fixtures::WriteStagFile(fixtures::SyntheticStrategyTerrain());
  options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

Vector4 NodePoint(int32_t node, float y) {
  const MapPoint p = fixtures::MinimalMapNodePoint(node);
  return {fixtures::MapUnitsToWorld(p.x), y, fixtures::MapUnitsToWorld(p.y), 1.0f};
}

class StageMapPixels : public stagetest::StageMapFrameTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartStageMap(MapDataFolder().Path(), kFrameWidth, kFrameHeight);
    if (HasFatalFailure()) return;
    // As a game's start does once its world is set up: the roads get their regions.
    root_->Render().SetUpRoads();
  }

  // The root's camera looking at `target` from the zoom level's distance, yaw 0 (from -z).
  void PlaceCamera(const Vector4& target, int32_t level, float rise, float back) {
    view_.controller.SetDistance(view_.controller.GetZoomLevelDistance(level));
    const float distance = float(view_.controller.GetDistance());
    const Vector4 eye{target.x, target.y + distance * rise, target.z - distance * back, 1.0f};
    root_->GetCamera().Setup(eye, target, kUp, 0.0f, 0.8f, 1.0f, 8000.0f, 16.0f / 9.0f, 0.0f);
  }
};

// Looking down on the road from the first base to the second: its centre line shows the road
// texture, 20 px to either side of it the ground tile.
TEST_F(StageMapPixels, TheRoadBetweenTwoBasesShowsItsTextureOnTheGroundTile) {
  const Vector4 a = NodePoint(10, kLandHeight), b = NodePoint(11, kLandHeight);
  PlaceCamera(Vector4{(a.x + b.x) / 2, kLandHeight, (a.z + b.z) / 2, 1.0f}, 3, 0.8f, 0.6f);
  const std::vector<uint8_t> pixels = DrawStageFrame("StageMapRoad");

  const uint32_t road = fixtures::StageMaterialTextureColour(1302, 0);
  // The road's path: its end nodes and the bends of its links between them.
  const auto row =
      std::find_if(fixtures::kPlayableRoadRows.begin(), fixtures::kPlayableRoadRows.end(),
                   [](const fixtures::PlayableRoadRow& r) { return r.from == 10 && r.to == 11; });
  ASSERT_NE(row, fixtures::kPlayableRoadRows.end());
  std::vector<std::pair<float, float>> path;
  for (const MapPoint& p :
       fixtures::MinimalMapRoadPath(int32_t(row - fixtures::kPlayableRoadRows.begin())))
    path.push_back(Project(Vector4{fixtures::MapUnitsToWorld(p.x), kLandHeight,
                                   fixtures::MapUnitsToWorld(p.y), 1.0f}));
  const auto [ax, ay] = Project(a);
  const auto [bx, by] = Project(b);
  ASSERT_GT(std::hypot(bx - ax, by - ay), 100.0f);
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const auto [px, py] = path[i];
    const auto [qx, qy] = path[i + 1];
    const float length = std::hypot(qx - px, qy - py);
    // The segment's normal on the screen.
    const float nx = -(qy - py) / length, ny = (qx - px) / length;
    for (const float t : {0.25f, 0.5f, 0.75f}) {
      const float x = px + (qx - px) * t, y = py + (qy - py) * t;
      EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, int(x), int(y)), road), 4)
          << std::hex << PixelAt(pixels, int(x), int(y)) << std::dec << " at " << x << ", " << y;
      for (const float side : {-20.0f, 20.0f}) {
        const int sx = int(x + nx * side), sy = int(y + ny * side);
        EXPECT_LE(TileDistance(PixelAt(pixels, sx, sy)), 4)
            << std::hex << PixelAt(pixels, sx, sy) << std::dec << " at " << sx << ", " << sy;
      }
    }
  }
}

// A low view from the south over the sea towards the horizon: the sea shows the water colour
// out to the edge of its water cover, where the ground below the water plane begins; the sky
// dome shows its first state's texture at the top of the frame, under the cloud sheet there,
// and the backdrop's sky colour fills the rows between the dome's haze and the far edge of the
// map.
TEST_F(StageMapPixels, TheSeaReachesItsCoverAndTheSkyStandsBehindTheMap) {
  const Vector4 sea = NodePoint(fixtures::kMinimalMapSeaNode, kWaterHeight);
  const Vector4 eye{sea.x, 30.0f, sea.z - 260.0f, 1.0f};
  view_.controller.SetDistance(view_.controller.GetZoomLevelDistance(3));
  root_->GetCamera().Setup(eye, Vector4{sea.x, 0.0f, sea.z + 200.0f, 1.0f}, kUp, 0.0f, 0.8f, 1.0f,
                           8000.0f, 16.0f / 9.0f, 0.0f);
  // As the map view's environment step does: the fog entry the backdrop takes its colour from.
  constexpr float kFog[3] = {0.25f, 0.5f, 0.75f};
  std::copy(std::begin(kFog), std::end(kFog), root_->FogEntry().colour);
  const std::vector<uint8_t> pixels = DrawStageFrame("StageMapHorizon");
  // The sky, its haze, the clouds and the backdrop are rasterized only in the rows above the
  // ground's top edge: down to a little below the horizon, not over the sea and land below.
  const int32_t skyRows = root_->Render().SkyRows(kFrameHeight);
  const float horizon = Project(Vector4{sea.x, kWaterHeight, eye.z + 7000.0f, 1.0f}).second;
  EXPECT_GT(float(skyRows), horizon);
  EXPECT_LT(float(skyRows), horizon + 0.1f * float(kFrameHeight));

  // A line west of the sea node, clear of the road that reaches it from the south-east: the
  // near edge of the water cover crosses it this far south of the node.
  constexpr float kWest = 10.0f * kCellWorld;
  const float radius = fixtures::kSyntheticSeaRadiusCells * kCellWorld;
  const float edge = std::sqrt(radius * radius - kWest * kWest);
  const auto row = [&](float south) {
    return Project(Vector4{sea.x - kWest, kWaterHeight, sea.z - south, 1.0f});
  };
  const auto [column, middleY] = row(0.0f);
  const float insideY = row(edge - kCellWorld).second, outsideY = row(edge + kCellWorld).second;
  ASSERT_GT(insideY, middleY + 10.0f);
  S_STAGE_WATER_RECORD stream{}, calm{};
  root_->EnvironmentTable(0).ApplyStageWater(&stream, &calm);
  const auto channel = [](float v) {
    return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  const uint32_t water = 0xFF000000u | channel(calm.refractionColour[0]) << 16 |
                         channel(calm.refractionColour[1]) << 8 | channel(calm.refractionColour[2]);
  for (int y = int(insideY); y > int(middleY); y -= 3)
    EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, int(column), y), water), 4)
        << "row " << y;
  for (int y = int(outsideY) + 1; y < int(outsideY) + 20; y += 3)
    EXPECT_GT(obgl::testing::PixelChannelDistance(PixelAt(pixels, int(column), y), water), 4)
        << "row " << y;

  // The dome's first state draws the sky set's first texture at full colour. The top row
  // looks up into the cloud sheet, whose dome stands over the eye: the sky shows there as
  // the texture without the sheet, and with it the sheet lies over the sky.
  obgl::CCloudPlane* clouds = root_->Render().Clouds().Plane();
  ASSERT_NE(clouds, nullptr);
  const float opacity = clouds->Opacity(), rate = clouds->OpacityRate();
  clouds->SetOpacityRate(0.0f);
  clouds->SetOpacity(0.0f);
  const std::vector<uint8_t> clear = DrawStageFrame("StageMapHorizonWithoutClouds");
  clouds->SetOpacityRate(rate);
  clouds->SetOpacity(opacity);
  constexpr uint32_t kSkyTextureFile = 1311;
  EXPECT_LE(
      obgl::testing::PixelChannelDistance(PixelAt(clear, int(column), 0),
                                          fixtures::StageMaterialTextureColour(kSkyTextureFile, 0)),
      2);
  EXPECT_GT(obgl::testing::PixelChannelDistance(PixelAt(pixels, int(column), 0),
                                                PixelAt(clear, int(column), 0)),
            8);
  // From the far zooms the dome is not drawn and the backdrop stands behind the map: its top
  // band in the top row, its sky colour above the horizon (encoded by the sRGB back buffer).
  view_.controller.SetDistance(kSkyFarCameraDistance + 100.0f);
  const std::vector<uint8_t> far = DrawStageFrame("StageMapHorizonFar");
  const StageGraphicsSettings settings = CurrentStageGraphicsSettings();
  const StageBackdropColours colours = BackdropColours(
      root_->Render().BackdropSky(), settings.highDetail, settings.altFlag, settings.optionValue);
  EXPECT_EQ(colours.sky, 0xFF3F7FBFu);
  const float horizonY = Project(Vector4{sea.x, 0.0f, eye.z + 7000.0f, 1.0f}).second;
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(far, int(column), 0),
                                                obgl::testing::SrgbEncoded(colours.top)),
            2);
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(far, int(column), int(horizonY) - 30),
                                                obgl::testing::SrgbEncoded(colours.sky)),
            2);
}

}  // namespace stage_map_pixels
