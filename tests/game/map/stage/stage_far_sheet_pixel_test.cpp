// The demo map's far ground drawn on the OpenGL backend: the stage started on the fixture data
// with the demo landscape's terrains and drawing files, the camera high over the map with the
// shortest visual range, so that every block in view is drawn by the far sheet. The sheet
// shows the landscape's picture of the map's grounds in the season's colours, as the far
// blocks' tile textures show them: the sea in the water's colour, the mountains in the rock's,
// the hills' forests in theirs, and in autumn the forests' autumn colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/map/demo_landscape.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/render/terrain_sheet_mesh.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_map_frame_test.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace stage_far_sheet_pixels {

using fixtures::DemoGround;

constexpr uint32_t kFrameWidth = 320;
constexpr uint32_t kFrameHeight = 180;
constexpr Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kCellWorld = 2.5f;
// The stage's terrain files: the strategy map and the second terrain.
constexpr uint32_t kMainTerrainFile = 596, kSecondTerrainFile = 597;
// The terrain's cells a far block covers, along either side.
constexpr uint32_t kBlockCells = 32;
// The shortest visual range (the camera-distance option's index): the blocks beyond 700 units
// of the eye are drawn by the far sheet.
constexpr int32_t kShortestVisualRange = 0;
constexpr int32_t kCameraDistanceOption = 19;
// A probe's cells all around it within this many hold its ground: four texels of the picture
// (three cells each), so that the filtered texels under the pixel are all of that ground.
constexpr int32_t kProbeReach = 12;
// The picture's texel noise (up to 7 a channel) and the filtering between texels.
constexpr int kColourSlack = 10;

// The fixture data with the demo landscape's terrains and drawing files, written once for the
// test program.
const owtest::TempDir& LandscapeDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  fixtures::StageFixtureOptions options;
  options.extraEntries[kMainTerrainFile] = fixtures::DemoLandscapeFile();
  options.extraEntries[kSecondTerrainFile] = fixtures::DemoSecondLandscapeFile();
  fixtures::AddDemoLandscapeFiles(options.extraEntries);
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

// A cell whose ground is the same within kProbeReach cells all around: the probe's ground, or
// none when they differ.
bool UniformAround(uint32_t cx, uint32_t cz, DemoGround* ground) {
  const fixtures::StagTerrain& terrain = fixtures::DemoLandscapeTerrain();
  if (cx < uint32_t(kProbeReach) || cz < uint32_t(kProbeReach) ||
      cx + kProbeReach >= terrain.cellsX || cz + kProbeReach >= terrain.cellsZ)
    return false;
  *ground = fixtures::DemoGroundAt(cx, cz);
  for (int32_t dx = -kProbeReach; dx <= kProbeReach; dx += 3)
    for (int32_t dz = -kProbeReach; dz <= kProbeReach; dz += 3)
      if (fixtures::DemoGroundAt(uint32_t(int32_t(cx) + dx), uint32_t(int32_t(cz) + dz)) != *ground)
        return false;
  return true;
}

class StageFarSheetPixels : public stagetest::StageMapFrameTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig::GetInstance().GetOptions().Set(kCameraDistanceOption, kShortestVisualRange);
    StartStageMap(LandscapeDataFolder().Path(), kFrameWidth, kFrameHeight);
  }
  void TearDown() override {
    StageMapFrameTest::TearDown();
    CSystemConfig::GetInstance().GetOptions().Set(kCameraDistanceOption, rangeBefore_);
    StageEnvKey().season = seasonBefore_;
  }

  // The camera at the far view's zoom over the middle of the map, looking down on it from
  // `above` and a little from the south.
  void LookDownOnTheMap(float above) {
    const fixtures::StagTerrain& terrain = fixtures::DemoLandscapeTerrain();
    const Vector4 middle{float(terrain.cellsX) * kCellWorld / 2, 0.0f,
                         float(terrain.cellsZ) * kCellWorld / 2, 1.0f};
    view_.controller.SetDistance(view_.controller.GetZoomLevelDistance(4));
    const Vector4 eye{middle.x, above, middle.z - above * 0.2f, 1.0f};
    root_->GetCamera().Setup(eye, middle, kUp, 0.0f, 0.8f, 1.0f, 8000.0f, 16.0f / 9.0f, 0.0f);
  }

  // A probe of the frame: a cell of one ground all around, its pixel and the colour the far
  // blocks give that ground in the season.
  struct Probe {
    DemoGround ground;
    uint32_t cx, cz;
    uint32_t pixel;
  };
  // The probes of the frame, a cell every `step` cells, that lie well inside the frame on a
  // block the far sheet draws, at most a few of each ground.
  std::vector<Probe> ProbesOf(const std::vector<uint8_t>& pixels, uint32_t step) {
    const fixtures::StagTerrain& terrain = fixtures::DemoLandscapeTerrain();
    CTerrainSheetMesh& sheet = root_->Render().Sheet(0);
    std::vector<Probe> probes;
    int perGround[8] = {};
    for (uint32_t cz = step / 2; cz < terrain.cellsZ; cz += step)
      for (uint32_t cx = step / 2; cx < terrain.cellsX; cx += step) {
        DemoGround ground{};
        if (!UniformAround(cx, cz, &ground) || perGround[int(ground) & 7] >= 4) continue;
        if (!sheet.IsCellFlagged(cx / kBlockCells, cz / kBlockCells)) continue;
        const Vector4 at{(float(cx) + 0.5f) * kCellWorld, 0.0f, (float(cz) + 0.5f) * kCellWorld,
                         1.0f};
        const auto [x, y] = Project(at);
        if (x < 4 || y < 4 || x > float(kFrameWidth) - 5 || y > float(kFrameHeight) - 5) continue;
        probes.push_back({ground, cx, cz, PixelAt(pixels, int(x), int(y))});
        ++perGround[int(ground) & 7];
      }
    return probes;
  }

  // The season the stage draws, which it points at until it is destroyed.
  StageSeasonRecord season_;
  // What the test changes of the process's settings, restored after it.
  int32_t rangeBefore_ = CSystemConfig::GetInstance().GetCameraFar();
  int32_t seasonBefore_ = StageEnvKey().season;
};

// From high over the middle of the map in spring, then in autumn: the far sheet draws the
// blocks in view, and each probe shows its ground's colour of the season: the southern sea in
// the water's colour, the north-eastern mountains in the rock's, the forests in spring's green
// and autumn's brown.
TEST_F(StageFarSheetPixels, TheFarSheetShowsTheMapsGroundsInTheSeasonsColours) {
  LookDownOnTheMap(2600.0f);
  for (const int32_t s : {0, 2}) {
    // As a season's change does: the environment's season, which the material set loads by,
    // and the stage's season record.
    StageEnvKey().season = s;
    season_.season = s;
    CStageRender& render = root_->Render();
    render.SetCurrentSeasonRecord(&season_);
    render.UpdateSeason(0);
    const std::vector<uint8_t> pixels = DrawStageFrame("StageFarSheet_season" + std::to_string(s));
    const std::vector<Probe> probes = ProbesOf(pixels, 12);
    bool sea = false, rock = false, forest = false;
    for (const Probe& probe : probes) {
      const uint32_t expected = fixtures::DemoGroundColour(probe.ground, uint32_t(s));
      EXPECT_LE(obgl::testing::PixelChannelDistance(probe.pixel, expected), kColourSlack)
          << "season " << s << " ground " << int(probe.ground) << " at cell " << probe.cx << ", "
          << probe.cz << ": " << std::hex << probe.pixel << " for " << expected;
      sea |= probe.ground == DemoGround::kSeaBed;
      rock |= probe.ground == DemoGround::kRock;
      forest |= probe.ground == DemoGround::kForest;
    }
    EXPECT_TRUE(sea && rock && forest) << "season " << s << ": the view holds the sea " << sea
                                       << ", the mountains " << rock << " and a forest " << forest;
  }
}

}  // namespace stage_far_sheet_pixels
