#include "game/map/stage/renderer/stage_scenery_view.h"

#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"

const CTerrainHeightField* CStageSceneryView::Terrain() const { return &stage_.MainTerrain(); }

bool CStageSceneryView::IsBattle() const { return stage_.MapMode() == 1; }

const obgl::CCamera* CStageSceneryView::Camera() const { return stage_.Camera(); }

std::span<const std::uint8_t> CStageSceneryView::FogStates() const {
  return stage_.MainBlockStates();
}

std::span<const std::uint32_t> CStageSceneryView::ScatterMask() const {
  return stage_.VisibleCellWords();
}

CMapSceneryModelLibrary* CStageSceneryView::Library() const { return stage_.ModelTable(); }

CStageCastleModelPool* CStageSceneryView::Castles() const { return &stage_.CastleModels(); }

CRandomStream& CStageSceneryView::Random() {
  CStageRoot* root = stage_.StageRoot();
  return root != nullptr ? root->RandomStream() : own_;
}
