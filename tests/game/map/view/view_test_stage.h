// A strategy-map stage over terrain arrays a test shapes: a full-size (1,536 x 768 cells)
// terrain slot handed to a CStageRender, with its main terrain bound to it. Shape the
// heights with Terrain() and call Attach() again when the block bounds matter.
#pragma once

#include <cstdint>

#include "fixtures/map/terrain_builder.h"
#include "game/core/param_table.h"
#include "game/map/stage/stage_render.h"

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
  ViewTestStage() : terrain_(1536, 768, 32) { Attach(); }

  fixtures::TerrainBuilder& Terrain() { return terrain_; }
  CStageRender& Stage() { return stage_; }

  void Attach() {
    stage_.MainTerrain().Init(terrain_.Desc());
    stage_.SetTerrainArrays(StageMapSet::kStrategy,
                            {1536, 768, terrain_.Vertices().data(), terrain_.Cells().data(),
                             terrain_.WaterMap().data()});
    stage_.SelectMap(0);
  }

  // Height bytes by vertex: a ridge along z at vertex column `crest`, rising from `base`
  // by `slope` bytes a vertex up to `top`.
  void Ridge(std::int32_t crest, std::uint8_t base, std::uint8_t top, std::int32_t slope) {
    for (std::uint32_t x = 0; x <= 1536; ++x) {
      const std::int32_t d =
          crest > std::int32_t(x) ? crest - std::int32_t(x) : std::int32_t(x) - crest;
      const std::int32_t h = top - d * slope;
      const auto byte = std::uint8_t(h > base ? h : base);
      for (std::uint32_t z = 0; z <= 768; ++z) terrain_.Vertex(x, z).height = byte;
    }
  }

 private:
  fixtures::TerrainBuilder terrain_;
  CStageRender stage_;
};

}  // namespace viewtest
