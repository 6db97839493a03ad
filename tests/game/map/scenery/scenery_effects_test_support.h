// The scenery table with its instance pool over a flat 160 x 160 terrain (a 2 x 2 grid of
// 80-unit cells) and the map effect manager over the null effect engine: what the effect
// attachment tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/map/stage/map_effect_test_support.h"

class SceneryEffectsTest : public MapEffectTest {
 protected:
  void SetUp() override {
    MapEffectTest::SetUp();
    Initialize();
    gameRandom_ = GetRandomState();
    ASSERT_EQ(terrain_.Init(builder_.Desc()), 1);
    RegisterStageInstances(nullptr, &terrain_);
    ASSERT_TRUE(CreateSceneryInstancePool());
    table_ = std::make_unique<CSceneryTable>();
    table_->Setup({nullptr, nullptr, nullptr, &effects_, &random_});
    // The eye 50 above the middle: every cell lies within the visible radius.
    frame_.camera.eye = {80.0f, 50.0f, 80.0f, 1.0f};
    frame_.camera.target = {80.0f, 0.0f, 80.0f, 1.0f};
    frame_.blockStates = blockStates_;
  }
  void TearDown() override {
    table_->Reset();
    table_.reset();
    DestroySceneryInstancePool();
    RegisterStageInstances(nullptr, nullptr);
    EXPECT_EQ(GetRandomState(), gameRandom_) << "the game's sequence moved";
    MapEffectTest::TearDown();
  }

  // Places an object and gives it its level-0 instances.
  std::uint32_t Place(std::int32_t kind, float x, float z) {
    SceneryDesc desc;
    desc.kind = kind;
    desc.x = x;
    desc.z = z;
    desc.param = 4;
    const std::int32_t index = table_->Add(desc);
    EXPECT_GE(index, 0);
    SceneryEntry* entry = table_->Entry(std::uint32_t(index));
    entry->detailState = 0;
    entry->Rebuild();
    EXPECT_GT(entry->instanceCount, 0u);
    return std::uint32_t(index);
  }

  // The effect attached to (entry, instance), null when there is no node or it has none.
  CMapEffect* EffectOf(std::uint32_t entry, std::uint32_t instance) const {
    const auto it = table_->Effects().find({entry, instance});
    return it != table_->Effects().end() ? it->second : nullptr;
  }
  bool HasNode(std::uint32_t entry, std::uint32_t instance) const {
    return table_->Effects().count({entry, instance}) != 0;
  }

  // Frames until the next expiry and spawn pass has run.
  void RunOnePass() {
    table_->RequestEffectPass();
    table_->UpdateEffects();
  }

  fixtures::TerrainBuilder builder_{64, 64, 32};
  CTerrainHeightField terrain_;
  std::unique_ptr<CSceneryTable> table_;
  CRandomStream random_{424242};
  StageFrameState frame_;
  std::vector<std::uint8_t> blockStates_ = std::vector<std::uint8_t>(4, 0);
  std::uint32_t gameRandom_ = 0;
  // Effect objects a test takes from the engine itself.
  fixtures::HeapAllocator heap_;
};
