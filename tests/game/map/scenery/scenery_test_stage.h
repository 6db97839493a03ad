// A small stage for the scenery tests: a 96 x 64-cell terrain of cells 2.5 and blocks of 32
// (a grid of 3 x 2 scenery cells of 80 x 80) on a planar slope with a dark patch, registered
// as the main terrain, and the instance pool published. Both go with the object.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/terrain/terrain_height_field.h"

namespace scenery_test {

// Cells 8..11 x 4..7 are dark: world x 20..30, z 10..20.
inline constexpr TerrainRect kDarkCells{8, 4, 12, 8};

class SceneryTestStage {
 public:
  SceneryTestStage() : builder_(96, 64) {
    builder_.PlanarSlope(10, 1, 2).Dark(kDarkCells);
    EXPECT_EQ(field_.Init(builder_.Desc()), 1);
    field_.SetStage(TerrainStage::kCampaign);
    RegisterStageInstances(nullptr, &field_);
    // A pool another test left published would be shared, not fresh.
    DestroySceneryInstancePool();
    EXPECT_TRUE(CreateSceneryInstancePool());
  }
  ~SceneryTestStage() {
    DestroySceneryInstancePool();
    RegisterStageInstances(nullptr, nullptr);
  }
  SceneryTestStage(const SceneryTestStage&) = delete;
  SceneryTestStage& operator=(const SceneryTestStage&) = delete;

  CTerrainHeightField& Field() { return field_; }
  CSceneryInstancePool& Pool() { return *SceneryInstancePool(); }

 private:
  fixtures::TerrainBuilder builder_;
  CTerrainHeightField field_;
};

}  // namespace scenery_test
