// The renderer as its scenery pool sees it: the main terrain, the map mode, the camera, the
// block states as the grid cells' fog states, the cell marks as the scatter mask, the model
// table, the castle pool and the stage's random stream.
#pragma once

#include "game/map/render/map_scenery_pool.h"

class CStageRender;

class CStageSceneryView final : public IMapSceneryStage {
 public:
  explicit CStageSceneryView(CStageRender& stage) : stage_(stage) {}

  const CTerrainHeightField* Terrain() const override;
  bool IsBattle() const override;
  const obgl::CCamera* Camera() const override;
  // A block drawn at a level (0..5) is shown; one in no mesh member (7) is not.
  std::span<const std::uint8_t> FogStates() const override;
  std::span<const std::uint32_t> ScatterMask() const override;
  CMapSceneryModelLibrary* Library() const override;
  CStageCastleModelPool* Castles() const override;
  // The stage root's stream; a renderer without a root draws from its own.
  CRandomStream& Random() override;

 private:
  CStageRender& stage_;
  CRandomStream own_;
};
