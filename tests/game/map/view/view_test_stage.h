// A strategy-map stage over terrain arrays a test shapes: a full-size (1,536 x 768 cells)
// terrain slot that Attach() hands to a CStageRender, with its main terrain bound to it;
// shape the heights with Terrain() first.
#pragma once

#include <cstdint>

#include "fixtures/map/terrain_builder.h"
#include "game/core/param_table.h"
#include "game/map/stage/renderer/stage_render.h"

namespace viewtest {

// The game's square size (1,024 points a map cell) for the scope, the one before restored.
class StandardSquareSize {
 public:
  StandardSquareSize() : saved_(GetParam(ParamId::szSQUARE)) { SetParam(ParamId::szSQUARE, 1024); }
  ~StandardSquareSize() { SetParam(ParamId::szSQUARE, saved_); }
  StandardSquareSize(const StandardSquareSize&) = delete;
  StandardSquareSize& operator=(const StandardSquareSize&) = delete;

 private:
  std::int32_t saved_;
};

class ViewTestStage {
 public:
  ViewTestStage() : terrain_(1536, 768, 32) {}

  fixtures::TerrainBuilder& Terrain() { return terrain_; }
  CStageRender& Stage() { return stage_; }

  void Attach() {
    stage_.MainTerrain().Init(terrain_.Desc());
    stage_.SetTerrainArrays(StageMapSet::kStrategy,
                            {1536, 768, terrain_.Vertices().data(), terrain_.Cells().data(),
                             terrain_.WaterMap().data()});
    stage_.SelectMap(0);
  }

 private:
  fixtures::TerrainBuilder terrain_;
  CStageRender stage_;
};

}  // namespace viewtest
