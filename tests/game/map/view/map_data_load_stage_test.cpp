// The map data load's program host on the renderer of the synthetic strategy map: the items
// of files 600 and 601 become marker models at their map cells, the decorations castles.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "fixtures/map/map_item_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/view/map_data_load.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

// The program's placement steps on a renderer of the test's own; the terrain is there already,
// the overlay is taken as given and the season textures stay out (they would live on the
// test's device past it).
class SyntheticStageHost final : public CMapDataLoadHost {
 public:
  explicit SyntheticStageHost(CStageRender& render) : render_(render) {}
  CStageRender* Stage() override { return &render_; }
  std::span<const std::uint8_t> ReadFile(std::uint32_t fileId) override {
    const auto it = files.find(fileId);
    return it != files.end() ? std::span<const std::uint8_t>(it->second)
                             : std::span<const std::uint8_t>();
  }
  std::int32_t WorldSeason() override { return 0; }
  bool LoadTerrain() override { return true; }
  bool LoadOverlayData(std::span<const std::uint8_t>) override { return true; }
  void BuildCameraGrid() override {}
  void UpdateSeason(std::int32_t) override {}

  std::map<std::uint32_t, std::vector<std::uint8_t>> files;

 private:
  CStageRender& render_;
};

class MapDataLoadStageTest : public SyntheticMapSuite<obgl::testing::ModelTest> {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Stage().SetModelTable(&emptyTable_);
    ASSERT_TRUE(Stage().InitPlacement());
    ForgetMapTerrain();
    FreeMapDecorationTable();
  }
  void TearDown() override {
    EXPECT_TRUE(Stage().InitPlacement());
    Stage().SetModelTable(nullptr);
    ForgetMapTerrain();
    FreeMapDecorationTable();
    ResetStageEnvState();
    ModelTest::TearDown();
  }
  template <class Pool>
  static std::vector<std::int32_t> SlotsInUse(Pool& pool) {
    std::vector<std::int32_t> slots;
    for (std::int32_t i = 0; i < pool.Capacity(); ++i)
      if (pool.IsAlive(i)) slots.push_back(i);
    return slots;
  }

  CMapSceneryModelLibrary emptyTable_;
};

TEST_F(MapDataLoadStageTest, TheItemsStandAtTheirMapCellsAndTheDecorationsAsCastles) {
  SyntheticStageHost host(Stage());
  // Map cells on the land west of the ridge; a castle 150 map cells further east.
  host.files[kMapCellFile] = fixtures::CellFile({{150, 160, 0, 0, 128}, {170, 160, 0, 0, 128}});
  host.files[kMapFilteredItemFile] = fixtures::FilteredItemFile({{160, 170, 0, 0, 0}});
  host.files[kMapDecorationFile] = fixtures::DecorationFile({{300 * 64 + 32, 160 * 64 + 32, 0, 0}});
  ASSERT_EQ(CreateMapDecorationTable(host), 1);
  ASSERT_EQ(LoadMapData(host), 1);

  const std::vector<std::int32_t> markers = SlotsInUse(Stage().MarkerModels());
  ASSERT_EQ(markers.size(), 3u);
  // Each marker within one map cell (5 world units) of its cell's corner.
  const std::vector<std::pair<float, float>> cells = {{150, 160}, {170, 160}, {160, 170}};
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const Vector4 at = Stage().MarkerModels().Element(markers[i]).GetPosition();
    EXPECT_LE(std::fabs(at.x - cells[i].first * 5.0f), 5.0f) << i;
    EXPECT_LE(std::fabs(at.z - cells[i].second * 5.0f), 5.0f) << i;
  }
  const std::vector<std::int32_t> castles = SlotsInUse(Stage().CastleModels());
  ASSERT_EQ(castles.size(), 1u);
  const Vector4 castle = Stage().CastleModels().Element(castles[0]).GetPosition();
  EXPECT_LE(std::fabs(castle.x - 300.5f * 5.0f), 5.0f);
  EXPECT_LE(std::fabs(castle.z - 160.5f * 5.0f), 5.0f);

  // A second load places the same again, nothing twice.
  ASSERT_EQ(LoadMapData(host), 1);
  EXPECT_EQ(SlotsInUse(Stage().MarkerModels()).size(), 3u);
  EXPECT_EQ(SlotsInUse(Stage().CastleModels()).size(), 1u);
}

}  // namespace
