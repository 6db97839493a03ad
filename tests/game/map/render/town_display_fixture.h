// A town display over a small stage for the display's tests: the scenery test stage (its
// terrain and instance pool), a scenery table, a castle pool with the fixture base's castle
// alive, a road layer for the lines and a test world whose base 30 stands on node 12 with
// a laid-out town and a layout entry. The effect hooks record what the display plays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/layers/road_layer.h"
#include "game/map/render/map_town_display.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/map_node.h"
#include "tests/game/map/scenery/scenery_test_stage.h"

namespace town_display_test {

inline constexpr std::uint32_t kTownNode = 12;
inline constexpr std::int32_t kTownCastleSlot = 4;
// The town's first cell in map units: world (75, 50); plots 2.5 world units apart.
inline constexpr MapPoint kTownOrigin{960, 640};

struct PlayedEffect {
  std::int32_t id = 0;
  Matrix44 transform{};
  const void* owner = nullptr;
};
struct PlayedSound {
  std::int32_t id = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class TownDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 100);
    table_ = std::make_unique<CSceneryTable>();
    table_->Setup({});
    castles_ = std::make_unique<CStageCastleModelPool>();
    castles_->SetAlive(kTownCastleSlot, true);
    castles_->Element(kTownCastleSlot).SetBaseNodeId(std::uint16_t(kTownNode));
    ASSERT_EQ(roads_.Init(64, 8, &stage_.Field(), nullptr), 1);
    base_ = world_.PlaceKyotenAt(30, world_.Seiryoku(2), {1000, 1000});
    ASSERT_NE(base_, nullptr);
    base_->SetNodeIndex(std::int32_t(kTownNode));
    world_.World().GetMapNode(std::int32_t(kTownNode))->SetOccupantKyoten(base_);
    Bind();
  }
  void TearDown() override {
    table_->Reset();
    roads_.Release();
  }

  void Bind() {
    MapTownDisplayLinks links;
    links.instances = table_.get();
    links.castles = castles_.get();
    links.terrain = &stage_.Field();
    links.lines = &roads_;
    links.effects.play = [this](std::int32_t id, const Matrix44& transform, const void* owner) {
      played_.push_back({id, transform, owner});
      return reinterpret_cast<CMapEffect*>(&effectTokens_[played_.size() % effectTokens_.size()]);
    };
    links.effects.stillPlays = [this](const CMapEffect*, std::int32_t) { return effectPlaying_; };
    links.effects.playSound = [this](std::int32_t id, float x, float y, float z) {
      sounds_.push_back({id, x, y, z});
      return std::int32_t(sounds_.size());
    };
    links.effects.soundPlaying = [this](std::int32_t) { return soundPlaying_; };
    links.effects.focusBase = [this]() { return focus_; };
    links.stage.markMainViewForRefresh = [this]() { ++viewRefreshes_; };
    display_.Bind(links);
  }

  // The districts laid out from kTownOrigin in rows of four, the layout entry made with one
  // block per district, and the town rebuilt.
  void LayOut(const std::vector<fixtures::TownDistrictDesc>& districts) {
    fixtures::LayOutTown(*base_, districts, kTownOrigin, 4, 32);
    STownLayoutEntry& layout = Layout();
    layout.blocks.assign(districts.size(), STownDistrictBlock{});
    layout.blockFirstInner.assign(districts.size(), 0);
    layout.cellBounds = {28, 18, 40, 26};
    display_.RebuildTown(*base_);
  }
  STownLayoutEntry& Layout() { return GetTownLayouts()->Obtain(kTownNode); }
  CKyotenTownEntry& Entry() { return *display_.FindEntry(kTownNode); }

  // A built cell of the category with the value (stage = level - 1).
  void BuildCell(std::int32_t cell, std::int32_t category, std::int16_t value = 300) {
    base_->Cell(cell).category = std::int8_t(category);
    base_->Cell(cell).value = value;
    display_.OnCellBuilt(*base_, cell);
  }
  SceneryEntry* CellInstance(std::int32_t cell) {
    const std::int32_t id = Entry().cellInstances.at(std::size_t(cell));
    return IsTownInstance(id) ? table_->Entry(std::uint32_t(id)) : nullptr;
  }
  SceneryEntry* FacilityInstance(std::int32_t district) {
    const std::int32_t id = Entry().facilityInstances.at(std::size_t(district));
    return IsTownInstance(id) ? table_->Entry(std::uint32_t(id)) : nullptr;
  }
  std::int32_t UsedSceneryEntries() const {
    std::int32_t n = 0;
    for (std::uint32_t i = 0; i < 64; ++i) n += table_->Entry(i)->IsUsed() ? 1 : 0;
    return n;
  }

  scenery_test::SceneryTestStage stage_;
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::unique_ptr<CSceneryTable> table_;
  std::unique_ptr<CStageCastleModelPool> castles_;
  CRoadLayer roads_;
  CMapTownDisplay display_;
  CKyoten* base_ = nullptr;

  std::vector<PlayedEffect> played_;
  std::vector<PlayedSound> sounds_;
  std::array<int, 4> effectTokens_{};
  bool effectPlaying_ = false;
  bool soundPlaying_ = false;
  const CKyoten* focus_ = nullptr;
  std::int32_t viewRefreshes_ = 0;
};

}  // namespace town_display_test
