// The town ground over a fixture world, a flat 64 x 64-cell terrain (cells of 2.5, blocks of
// 32), a castle pool and the scenery table, with patches on the recording device: codes
// pending for the terrain, district shares, the batched flush, the choice of detail towns and
// a detail town's texel grid and ground.
#include "game/map/render/town_ground.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using CellKey = std::array<std::uint32_t, 2>;

// Fine map units (64 to 5 world units) of terrain cell i's centre: 32 units a cell, the
// cells centred on the grid's vertices.
std::uint16_t GroundTestUnits(std::int32_t cell) { return std::uint16_t(cell * 32); }

class TownGroundTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    ASSERT_EQ(patches_.Init(field_, resources_, 4), 1);
    TownGroundLinks links;
    links.entries = &entries_;
    links.instances = scenery_.get();
    links.castles = castles_.get();
    links.patches = &patches_;
    links.terrain = &field_;
    links.baseOfNode = [this](std::uint32_t node) -> CKyoten* {
      const auto it = bases_.find(node);
      return it != bases_.end() ? it->second.get() : nullptr;
    };
    links.isActiveBase = [](const CKyoten&) { return true; };
    links.recalcTerrainCell = [this](std::int32_t x, std::int32_t z) {
      recalculated_.push_back({std::uint32_t(x), std::uint32_t(z)});
    };
    links.rebuildTerrainBlock = [this](std::uint32_t column, std::uint32_t row) {
      rebuilt_.push_back({column, row});
    };
    ground_.Bind(links);
  }
  void TearDown() override {
    ground_.ClearDetailTowns();
    patches_.Teardown();
    field_.Release();
    ShaderTest::TearDown();
  }

  // A base on the node whose districts have the cell counts given, every cell in a terrain
  // cell of its own along row `row` from column 0, and a castle model k at (x, 0, z).
  CKyoten& AddTown(std::uint32_t node, std::int32_t k, float x, float z,
                   const std::vector<std::int32_t>& districtCells, std::int32_t row = 0) {
    auto& base = bases_[node];
    base = std::make_unique<CKyoten>();
    base->SetNodeIndex(std::int32_t(node));
    std::int32_t next = 0;
    base->SetDistrictCount(std::int32_t(districtCells.size()));
    for (std::size_t d = 0; d < districtCells.size(); ++d) {
      CKukaku& district = base->District(std::int32_t(d));
      district.firstCell = std::int16_t(next);
      district.cellCount = std::int16_t(districtCells[d]);
      for (std::int32_t i = 0; i < districtCells[d]; ++i, ++next)
        base->SetCellPosition(next, {GroundTestUnits(next), GroundTestUnits(row)}, 0, 0);
    }
    base->SetCellCount(0, next);
    CKyotenTownEntry& entry = entries_[node];
    entry.cellInstances.assign(std::size_t(next), kNoTownInstance);
    entry.districtLines.resize(districtCells.size());
    PlaceCastle(k, node, x, z);
    return *base;
  }
  void PlaceCastle(std::int32_t k, std::uint32_t node, float x, float z) {
    CStageCastleModel& castle = castles_->GetElement(k);
    castle.SetAlive(true);
    castle.SetBaseNodeId(std::uint16_t(node));
    Matrix44 m;
    MatrixTranslation(&m, Vector4{x, 0.0f, z, 1.0f});
    castle.SetPartMatrix(m, 0);
  }
  // A building of the kind and level on the cell; flags bit 1 marks it for a facility.
  std::int32_t AddBuilding(std::uint32_t node, std::int32_t cell, std::int32_t kind,
                           std::int32_t level, std::uint8_t flags = 0) {
    SceneryDesc desc;
    desc.kind = kind;
    desc.level = level;
    const CKyotenCell& c = bases_[node]->Cell(cell);
    desc.x = float(c.x) * 5.0f / 64.0f;
    desc.z = float(c.y) * 5.0f / 64.0f;
    const std::int32_t id = scenery_->Add(desc);
    scenery_->Entry(std::uint32_t(id))->flags = flags;
    entries_[node].cellInstances[std::size_t(cell)] = id;
    return id;
  }
  void Layout(std::uint32_t node, const TownCellBounds& bounds) {
    GetTownLayouts()->Obtain(node).cellBounds = bounds;
  }
  std::set<std::int32_t> DetailModels() const {
    std::set<std::int32_t> out;
    for (const auto& [model, slot] : ground_.DetailSlots()) out.insert(model);
    return out;
  }
  static std::int32_t Key(std::int32_t i, std::int32_t j) { return j | (i << 16); }

  fixtures::TestWorld world_;
  fixtures::TerrainBuilder terrain_{64, 64, 32};
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  CTownGroundPatches patches_;
  std::unique_ptr<CSceneryTable> scenery_ = std::make_unique<CSceneryTable>();
  std::unique_ptr<CStageCastleModelPool> castles_ = std::make_unique<CStageCastleModelPool>();
  std::map<std::uint32_t, CKyotenTownEntry> entries_;
  std::map<std::uint32_t, std::unique_ptr<CKyoten>> bases_;
  std::vector<CellKey> recalculated_;
  std::vector<CellKey> rebuilt_;
  CTownGround ground_;
};

TEST_F(TownGroundTest, TwoBuildingsOnOneTerrainCellLeaveTheLargerCode) {
  CKyoten& base = AddTown(7, 0, 0.0f, 0.0f, {5});
  // Cells 0 and 1 share terrain cell (3, 0); cells 2 and 3 share (4, 0).
  for (const auto& [cell, column] : {std::pair{0, 3}, {1, 3}, {2, 4}, {3, 4}})
    base.SetCellPosition(cell, {GroundTestUnits(column), GroundTestUnits(0)}, 0, 0);
  AddBuilding(7, 0, 0, 0);     // code 3
  AddBuilding(7, 1, 0, 0, 2);  // marked: code 6
  AddBuilding(7, 2, 0, 0, 2);
  AddBuilding(7, 4, 45, 0);  // a filler house never paints
  ground_.RegisterCellGround(0, 0, TownGroundSource::kInstance, 0);
  ground_.RegisterCellGround(0, 1, TownGroundSource::kInstance, 0);
  ground_.RegisterCellGround(0, 2, TownGroundSource::kInstance, 0);
  ground_.RegisterGround(0, 3, 0);
  ground_.RegisterCellGround(0, 4, TownGroundSource::kInstance, 0);
  const std::map<std::int32_t, std::uint8_t> expected = {{Key(3, 0), 6}, {Key(4, 0), 6}};
  EXPECT_EQ(ground_.PendingGround(), expected);
  // The district as source: its code.
  ground_.SetDistrictGroundCode(7, 0, 8);
  EXPECT_EQ(ground_.GetDistrictGroundCode(7, 0), 8);
  EXPECT_EQ(ground_.GetDistrictGroundCode(7, 1), 0);
  EXPECT_EQ(ground_.GetDistrictGroundCode(99, 0), 0);
  ground_.RegisterCellGround(0, 0, TownGroundSource::kDistrict, 0);
  EXPECT_EQ(ground_.PendingGround().at(Key(3, 0)), 8);
}

TEST_F(TownGroundTest, HalfOfFiveCellsTakeTheCodeAndTheOtherThreeZero) {
  AddTown(3, 4, 0.0f, 0.0f, {2, 5}, 6);
  ground_.ApplyDistrictGroundCode(3, 1, 4, 50);
  const std::map<std::int32_t, std::uint8_t> expected = {
      {Key(2, 6), 4}, {Key(3, 6), 4}, {Key(4, 6), 0}, {Key(5, 6), 0}, {Key(6, 6), 0}};
  EXPECT_EQ(ground_.PendingGround(), expected);
  // A node without an entry or a castle model changes nothing.
  ground_.ApplyDistrictGroundCode(4, 0, 4, 100);
  EXPECT_EQ(ground_.PendingGround().size(), 5u);
}

TEST_F(TownGroundTest, TheFlushRecomputesEachNeighbourOnceAndRebuildsEachBlockOnce) {
  struct Case {
    const char* name;
    std::vector<std::pair<CellKey, std::uint8_t>> codes;
    std::size_t cells;
    std::vector<CellKey> blocks;
  };
  const std::vector<Case> cases = {
      {"the grid's corner", {{{0, 0}, 5}}, 4, {{0, 0}}},
      {"two neighbours share their cells", {{{0, 0}, 5}, {{1, 0}, 2}}, 6, {{0, 0}}},
      {"across a block border", {{{31, 40}, 1}}, 9, {{0, 1}, {1, 1}}},
      {"beyond the grid", {{{64, 0}, 1}}, 0, {}},
  };
  AddTown(1, 0, 0.0f, 0.0f, {1});
  for (const Case& c : cases) {
    recalculated_.clear();
    rebuilt_.clear();
    std::set<CellKey> marked;
    for (const auto& [cell, code] : c.codes) {
      // A cell code goes pending through the base cell standing on it.
      bases_[1]->SetCellPosition(
          0, {GroundTestUnits(std::int32_t(cell[0])), GroundTestUnits(std::int32_t(cell[1]))}, 0,
          0);
      ground_.MarkTerrainGround(0, 0, code);
    }
    ground_.FlushPendingGround();
    EXPECT_TRUE(ground_.PendingGround().empty()) << c.name;
    EXPECT_EQ(recalculated_.size(), c.cells) << c.name;
    marked.insert(recalculated_.begin(), recalculated_.end());
    EXPECT_EQ(marked.size(), recalculated_.size()) << c.name << ": a cell recomputed twice";
    EXPECT_EQ(rebuilt_, c.blocks) << c.name;
    for (const auto& [cell, code] : c.codes) {
      if (cell[0] >= 64) continue;
      EXPECT_EQ(field_.GetCell(cell[0], cell[1])->overlayCode, code) << c.name;
    }
  }
}

TEST_F(TownGroundTest, TheSixNearestOfSevenGetPatchesAndOneChangeSwapsOneTown) {
  // Castle k at x = 10 (k + 1), castle 3 the farthest; each town 2 x 2 cells.
  for (std::int32_t k = 0; k < 7; ++k) {
    const auto node = std::uint32_t(20 + k);
    AddTown(node, k, k == 3 ? 250.0f : 10.0f * float(k + 1), 5.0f, {1});
    Layout(node, {8 * k, 10, 8 * k + 2, 12});
  }
  ground_.SelectDetailTowns(Vector4{0.0f, 0.0f, 5.0f, 1.0f}, false);
  EXPECT_EQ(DetailModels(), (std::set<std::int32_t>{0, 1, 2, 4, 5, 6}));
  const std::int32_t freed = ground_.DetailSlotOf(0);
  // Castle 0 leaves the reach: castle 3 takes its place, the others keep their slots.
  const std::map<std::int32_t, std::int32_t> before = ground_.DetailSlots();
  PlaceCastle(0, 20, 400.0f, 5.0f);
  ground_.SelectDetailTowns(Vector4{0.0f, 0.0f, 5.0f, 1.0f}, false);
  EXPECT_EQ(DetailModels(), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ground_.DetailSlotOf(3), freed);
  for (const std::int32_t k : {1, 2, 4, 5, 6}) EXPECT_EQ(ground_.DetailSlotOf(k), before.at(k));
  EXPECT_TRUE(patches_.Slot(freed) != nullptr && !patches_.Slot(freed)->IsFree());
}

TEST_F(TownGroundTest, ATownExactlyThreeHundredAwayIsACandidateAndOneFurtherIsNot) {
  AddTown(40, 0, 300.0f, 0.0f, {1});
  AddTown(41, 1, 0.0f, 300.01f, {1});
  AddTown(42, 2, 10.0f, 0.0f, {1});
  Layout(40, {0, 0, 2, 2});
  Layout(41, {4, 0, 6, 2});
  Layout(42, {8, 0, 33, 24});  // 25 x 24 cells: too large for a patch
  ground_.SelectDetailTowns(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, false);
  EXPECT_EQ(DetailModels(), (std::set<std::int32_t>{0}));
  // Outside display mode 0 nothing changes.
  TownGroundLinks links;
  links.castles = castles_.get();
  links.patches = &patches_;
  links.displayMode = [] { return 1; };
  CTownGround other;
  other.Bind(links);
  other.SelectDetailTowns(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, false);
  EXPECT_TRUE(other.DetailSlots().empty());
}

TEST_F(TownGroundTest, ADetailTownsTexelsTakeTheirNearestCellAndOutsideTexelsStayUnpainted) {
  // One district: outline x 0 .. 1.25, z 0 .. 2.5 (outline units, 1,024 to 5 world units),
  // its cells at (0.625, 1.25) and (1.875, 1.25); the patch covers terrain cell (0, 0).
  CKyoten& base = AddTown(9, 0, 0.0f, 0.0f, {2});
  base.SetCellPosition(0, {8, 16}, 0, 0);
  base.SetCellPosition(1, {24, 16}, 0, 0);
  CKukaku& district = base.District(0);
  const MapPoint outline[4] = {{0, 0}, {256, 0}, {256, 512}, {0, 512}};
  std::copy(std::begin(outline), std::end(outline), district.outline);
  district.outlineCount = 4;
  AddBuilding(9, 0, 0, 4);  // code 5
  Layout(9, {0, 0, 1, 1});
  terrain_.Cell(0, 0).overlayCode = 4;
  ground_.AddDetailTown(0);
  const std::int32_t slot = ground_.DetailSlotOf(0);
  ASSERT_GE(slot, 0);
  const TownPatchSlot& s = *patches_.Slot(slot);
  for (std::int32_t row = 0; row < 4; ++row)
    for (std::int32_t column = 0; column < 4; ++column) {
      const std::size_t t = std::size_t(row * 4 + column);
      EXPECT_EQ(s.ids[t], column < 2 ? 0 : kTownTexelNoId) << row << "," << column;
      EXPECT_EQ(s.values[t], column < 2 ? 5 : 0) << row << "," << column;
    }
  // The terrain under the patch went plain and waits for its rebuild.
  EXPECT_EQ(field_.GetCell(0, 0)->overlayCode, 0);
  EXPECT_EQ(ground_.PendingGround().at(Key(0, 0)), 0);
  // The next frame's update flushes and builds the patch's tiles once.
  ground_.SetUpdatesSuspended(true);
  ground_.UpdateTownDisplay();
  EXPECT_EQ(s.base.indexCount, 0u);
  ground_.SetUpdatesSuspended(false);
  ground_.UpdateTownDisplay();
  EXPECT_TRUE(ground_.PendingGround().empty());
  // Texel quads of columns 0 and 1 have base 5; column 1's right corners are 0.
  EXPECT_EQ(s.base.indexCount, 6u * 4u - 2u);
  EXPECT_GT(s.layers[0].indexCount, 0u);
  // Dropping the town gives its buildings' codes back to the terrain.
  ground_.RestoreTerrainGround(0);
  // Cell 0 at (0.625, 1.25) lies in terrain cell (0, 1), the cells centred on the vertices.
  EXPECT_EQ(ground_.PendingGround().at(Key(0, 1)), 5);
  ground_.RemoveDetailTownOf(base);
  EXPECT_EQ(ground_.DetailSlotOf(0), -1);
  EXPECT_TRUE(patches_.Slot(slot)->IsFree());
}

}  // namespace
