// The town display's instances in the scenery table's frame pass with the fixture model set
// on the recording device: the buildings of a fixture base are drawn with their kinds'
// models at their cells, and a building its facility model covers is not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/map_town_display.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_lookups.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/town_layout.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/scenery/scenery_draw_recorder.h"

namespace {

// The castle element, the base and its layout all carry this node index, and FindEntry looks the
// town's record up by it, so the three must agree.
constexpr std::uint32_t kDrawnTownNode = 21;

class TownDisplayDrawTest : public obgl::testing::ModelTest {
 protected:
  // The order matters: the terrain is registered before anything uses it, the instance pool exists
  // before the table, the library before its bounds are bound, and castle, layout and links before
  // the rebuild that reads them.
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    RegisterStageInstances(nullptr, &field_);
    // A pool left over from an earlier test is dropped first, so that each test starts with a
    // fresh one.
    DestroySceneryInstancePool();
    ASSERT_TRUE(CreateSceneryInstancePool());
    SceneryModelSources sources;
    sources.device = device_;
    sources.allocator = &heap_;
    sources.loadFile = [](std::uint32_t id, std::vector<std::uint8_t>& data) {
      // Built once on the first load and shared by later tests. The lambda captures nothing, so
      // the library instance may keep it without depending on this fixture.
      static const std::map<std::uint32_t, std::vector<std::uint8_t>> files =
          fixtures::SceneryModelEntries();
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    ASSERT_EQ(CMapSceneryModelLibrary::Instance(sources), 1);
    table_ = std::make_unique<CSceneryTable>();
    SceneryTableLinks links;
    links.drawQueue = &queue_;
    table_->Setup(links);
    castles_ = std::make_unique<CStageCastleModelPool>();
    castles_->SetAlive(2, true);
    // Gives the live castle element the base's node; without a castle model a base gets no town
    // record.
    castles_->Element(2).SetBaseNodeId(std::uint16_t(kDrawnTownNode));
    MapTownDisplayLinks townLinks;
    townLinks.instances = table_.get();
    townLinks.castles = castles_.get();
    townLinks.terrain = &field_;
    townLinks.typeBounds = SceneryLibraryBounds(*CMapSceneryModelLibrary::Get());
    display_.Bind(townLinks);
    params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 100);
    base_ = world_.PlaceKyotenAt(30, world_.Seiryoku(2), {1000, 1000});
    base_->SetNodeIndex(std::int32_t(kDrawnTownNode));
    // Eight plots in two rows from world (200, 200), 2.5 apart.
    fixtures::LayOutTown(*base_, {{8, 0}}, {2560, 2560}, 4, 32);
    // The layout has to exist before RebuildTown, which makes no record for a node without one.
    // One empty block serves the town's single district.
    STownLayoutEntry& layout = GetTownLayouts()->Obtain(kDrawnTownNode);
    layout.blocks.assign(1, STownDistrictBlock{});
    layout.blockFirstInner.assign(1, 0);
    display_.RebuildTown(*base_);
  }
  // The table lets go of its entries while the instance pool still exists, and the terrain is
  // unregistered before it is released.
  void TearDown() override {
    table_->Reset();
    table_.reset();
    DestroySceneryInstancePool();
    CMapSceneryModelLibrary::DestroyInstance();
    RegisterStageInstances(nullptr, nullptr);
    field_.Release();
    ModelTest::TearDown();
  }
  void DrawFrame() {
    obgl::CCamera camera;
    // The eye is 15 up and 12 back from the target, and the target lies among the plots (x 200 to
    // 207.5, z 200 to 202.5), so the town is near and in view.
    camera.Setup({203.0f, 15.0f, 190.0f, 1.0f}, {203.0f, 0.0f, 202.0f, 1.0f}, {0, 1, 0, 0}, 0.0f,
                 70.0f * std::numbers::pi_v<float> / 180.0f, 1.0f, 3000.0f, 1.0f, 0.0f);
    frame_.camera = camera;
    CMapSceneryModelLibrary::Get()->BeginFrame();
    // Emptied so that Draws() holds this frame's draws alone.
    queue_.Clear();
    table_->DrawInstances(frame_);
  }
  // The draws whose world matrix stands at (x, z).
  std::vector<scenerytest::RecordedSceneryDraw> DrawsAt(float x, float z) const {
    std::vector<scenerytest::RecordedSceneryDraw> out;
    for (const scenerytest::RecordedSceneryDraw& draw : queue_.Draws()) {
      // Row 3 of the matrix holds the translation. The height is ignored, and the tolerance is far
      // below the plot spacing of 2.5.
      if (std::fabs(draw.world.m[3][0] - x) < 1e-3f && std::fabs(draw.world.m[3][2] - z) < 1e-3f)
        out.push_back(draw);
    }
    return out;
  }

  fixtures::TerrainBuilder terrain_{320, 320, 32};
  CTerrainHeightField field_;
  scenerytest::CRecordingSceneryDrawQueue queue_;
  std::unique_ptr<CSceneryTable> table_;
  std::unique_ptr<CStageCastleModelPool> castles_;
  StageFrameState frame_;
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CMapTownDisplay display_;
  CKyoten* base_ = nullptr;
};

TEST_F(TownDisplayDrawTest, TheTownsBuildingsAreDrawnWithTheirKindsModelsAtTheirCells) {
  // A crafts building on plot 1, a barracks on plot 2, filler houses on plots 5 and 6.
  for (const auto& [cell, category] : {std::pair{1, 1}, std::pair{2, 2}}) {
    // The cell's class and value are set first, because OnCellBuilt is given only the cell's
    // number.
    base_->Cell(cell).category = std::int8_t(category);
    base_->Cell(cell).value = 300;
    display_.OnCellBuilt(*base_, cell);
  }
  display_.PlaceFillerHouses(*base_, std::vector<std::int32_t>{5, 6});
  DrawFrame();
  struct Expected {
    std::int32_t cell;
    float x;
    float z;
    std::int32_t kind;
  };
  // Four plots to a row: cell 6 is column 2 of row 1, so x = 200 + 2 x 2.5 = 205 and z = 200 + 2.5
  // = 202.5.
  for (const Expected& e : {Expected{1, 202.5f, 200.0f, 1}, Expected{2, 205.0f, 200.0f, 2},
                            Expected{5, 202.5f, 202.5f, kTownFillerKind},
                            Expected{6, 205.0f, 202.5f, kTownFillerKind}}) {
    const SceneryEntry* entry =
        table_->Entry(std::uint32_t(display_.FindEntry(kDrawnTownNode)->cellInstances[e.cell]));
    ASSERT_NE(entry, nullptr) << e.cell;
    EXPECT_EQ(entry->kind, e.kind) << e.cell;
    EXPECT_LT(entry->detailState, 2) << "drawn at a detail level: " << e.cell;
    // Every model of the building stands on its plot.
    ASSERT_GT(entry->instanceCount, 0) << e.cell;
    for (std::uint32_t n = 0; n < entry->instanceCount; ++n) {
      // Half the plot spacing, so a model nearer to the next plot fails.
      EXPECT_NEAR(entry->Instance(n)->x, e.x, 1.25f) << e.cell;
      EXPECT_NEAR(entry->Instance(n)->z, e.z, 1.25f) << e.cell;
    }
  }
  // Instances in the entries alone would not show that the pass handed draws to the queue.
  EXPECT_FALSE(queue_.Draws().empty());
}

TEST_F(TownDisplayDrawTest, ABuildingUnderItsFacilityModelIsNotDrawn) {
  // Cell 0 lies under the facility placed below; cell 3, at x 207.5, is the control that stays
  // open.
  for (std::int32_t cell : {0, 3}) {
    base_->Cell(cell).category = 1;
    base_->Cell(cell).value = 300;
    display_.OnCellBuilt(*base_, cell);
  }
  CKukaku& district = base_->District(0);
  // Searches backwards from the instance kind to a facility code. The loop does not stop at a
  // match, so the last matching code stays.
  for (std::int32_t code = 0; code < 256; ++code) {
    if (FacilityKindToSceneryKind(std::uint32_t(code)) == 3)
      district.facility.kind = std::uint8_t(code);
  }
  district.facility.state = CKukakuShisetsu::kStateComplete;
  // Layout units are 5/64 of a world unit: 2560 x 5 / 64 = 200, the position of plot 0.
  district.facility.modelX = 2560;
  district.facility.modelY = 2560;
  display_.PlaceDistrictFacility(*base_, 0);
  const CKyotenTownEntry& entry = *display_.FindEntry(kDrawnTownNode);
  // Checked before the frame, so that a failure in the cover measure is told apart from one in the
  // draw pass.
  ASSERT_TRUE(entry.coveredCells.test(0));
  ASSERT_FALSE(entry.coveredCells.test(3));
  DrawFrame();
  const SceneryEntry* covered = table_->Entry(std::uint32_t(entry.cellInstances[0]));
  const SceneryEntry* open = table_->Entry(std::uint32_t(entry.cellInstances[3]));
  // The frame's detail pass must leave the hidden state alone and give the entry no model
  // instances.
  EXPECT_EQ(covered->detailState, kSceneryDetailHidden);
  EXPECT_EQ(covered->instanceCount, 0);
  EXPECT_LT(open->detailState, 2);
  EXPECT_GT(open->instanceCount, 0);
  EXPECT_FALSE(DrawsAt(200.0f, 200.0f).empty()) << "the facility model stands on plot 0";
}

}  // namespace
