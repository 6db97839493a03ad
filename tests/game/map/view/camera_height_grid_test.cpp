// The camera height grid: one grid for the process, all zero until built; a build averages
// the surface under each 30 x 30 cell, and the lookup blends the four cells around a point.
#include "game/map/view/camera_height_grid.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/map/kaisen_ground_files.h"
#include "game/battle/setup/kaisen_field.h"
#include "tests/game/map/view/view_test_stage.h"

namespace {

using viewtest::ViewTestStage;

constexpr float kRampByteHeight = 0.165f;  // one height byte

// Heights that step once a grid cell along x and z: every sample of grid cell (gx, gz) stands
// on byte gx + gz, so the grid is a plane that rises one byte a cell on both axes.
class CameraHeightGridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = std::make_unique<ViewTestStage>();
    for (std::uint32_t x = 0; x <= 1536; ++x) {
      for (std::uint32_t z = 0; z <= 768; ++z) {
        world_->Terrain().Vertex(x, z).height = std::uint8_t(x / 12 + z / 12);
      }
    }
    world_->Attach();
  }
  static void TearDownTestSuite() { world_.reset(); }

  static std::unique_ptr<ViewTestStage> world_;
};

std::unique_ptr<ViewTestStage> CameraHeightGridTest::world_;

TEST(CameraHeightGrid, IsZeroBeforeItsFirstBuild) {
  const CCameraHeightGrid grid;
  for (const Vector4& p :
       {Vector4{0, 0, 0, 1}, Vector4{1900, 0, 960, 1}, Vector4{3839, 5, 1919, 1}}) {
    EXPECT_EQ(grid.HeightAt(p), 0.0);
  }
}

TEST(CameraHeightGrid, OneGridIsMadeKeptAndDestroyed) {
  EXPECT_EQ(GetCameraHeightGrid(), nullptr);
  CreateCameraHeightGrid();
  CCameraHeightGrid* grid = GetCameraHeightGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->HeightAt({100, 0, 100, 1}), 0.0);
  CreateCameraHeightGrid();
  EXPECT_EQ(GetCameraHeightGrid(), grid);
  DestroyCameraHeightGrid();
  EXPECT_EQ(GetCameraHeightGrid(), nullptr);
  DestroyCameraHeightGrid();  // nothing to free
}

TEST_F(CameraHeightGridTest, ARampReadsBackAsTheBilinearPlane) {
  CCameraHeightGrid grid;
  grid.Build(world_->Stage());
  for (std::int32_t gx : {0, 1, 64, 127}) {
    for (std::int32_t gz : {0, 33, 63}) {
      EXPECT_NEAR(grid.Height(gx, gz), float(gx + gz) * kRampByteHeight, 1e-4f) << gx << ", " << gz;
    }
  }
  // Within the grid the blend of a plane is the plane: (x / 30 + z / 30) bytes.
  struct Case {
    float x, z;
  };
  constexpr Case kCases[] = {{0, 0}, {15, 45}, {1000.5f, 700.25f}, {3800, 1880}};
  for (const Case& c : kCases) {
    const double expected = (double(c.x) / 30.0 + double(c.z) / 30.0) * double(kRampByteHeight);
    EXPECT_NEAR(grid.HeightAt({c.x, 99, c.z, 7}), expected, 1e-4) << c.x << ", " << c.z;
  }
  // The last cells have no upper neighbour: x 3,839 blends cell 127 with itself.
  const double edge = grid.HeightAt({3839, 0, 15, 1});
  const double fz = 0.5;
  EXPECT_NEAR(edge, (1 - fz) * grid.Height(127, 0) + fz * grid.Height(127, 1), 1e-9);
}

TEST_F(CameraHeightGridTest, ASmallerTerrainFillsTheCellsItCovers) {
  // A field-battle ground of 256 x 256 terrain cells (128 map cells) fills 21 x 21 cells.
  CStageRender& stage = world_->Stage();
  std::vector<TerrainVertex> vertices(257 * 257);
  for (TerrainVertex& v : vertices) v.height = 100;
  std::vector<TerrainCell> cells(256 * 256);
  std::vector<std::uint8_t> coarse(64 * 64);
  stage.SetTerrainArrays(StageMapSet::kBattle,
                         {256, 256, vertices.data(), cells.data(), coarse.data()});
  stage.SelectMap(1);
  CCameraHeightGrid grid;
  grid.Build(stage);
  stage.SelectMap(0);
  EXPECT_NEAR(grid.Height(0, 0), 100 * kRampByteHeight, 1e-4f);
  EXPECT_NEAR(grid.Height(20, 20), 100 * kRampByteHeight, 1e-4f);
  EXPECT_EQ(grid.Height(21, 0), 0.0f);
  EXPECT_EQ(grid.Height(0, 21), 0.0f);
}

TEST(CameraHeightGrid, ABattleGroundBuildsFromTheFieldsHeightsWithoutAStage) {
  // The sloped fixture ground: 128 map cells fill 21 x 21 cells, each the mean of the 6 x 6
  // map-cell corners under it, the lake's water included.
  CKaisenField field;
  const std::vector<std::uint8_t> terrain = fixtures::KaisenGroundTerrainFile(3);
  ASSERT_TRUE(field.LoadFromBytes(3, {terrain, {}, {}}));
  CCameraHeightGrid grid;
  grid.Build(field.Grid().cellsX, field.Grid().cellsZ,
             [&field](float x, float z) { return field.SurfaceHeight(x, z); });
  for (const auto& [gx, gz] : {std::pair{0, 0}, {7, 3}, {20, 20}}) {
    float sum = 0.0f;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        sum += field.SurfaceHeight(float(6 * gx + i) * 5.0f, float(6 * gz + j) * 5.0f);
    EXPECT_FLOAT_EQ(grid.Height(gx, gz), sum / 36.0f) << gx << "," << gz;
  }
  EXPECT_GT(grid.Height(0, 0), grid.Height(10, 0));
  EXPECT_EQ(grid.Height(21, 0), 0.0f);
}

}  // namespace
