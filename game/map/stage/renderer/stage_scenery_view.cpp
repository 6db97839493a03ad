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

bool CStageScenerySink::Submit(CStageDrawCoordinator& queue, CSceneryDrawNodes& nodes,
                               std::uint32_t slot, const Matrix44& world, float depth,
                               std::int32_t variant, const float* tint, bool) {
  if (!queue.IsCollecting()) return true;
  CStageRoot* root = stage_.StageRoot();
  owners_.Bind(stage_.ModelTable(), root != nullptr ? root->Scene() : nullptr);
  CSceneryDrawOwner* owner = owners_.Owner(slot);
  if (owner == nullptr) return true;
  S_STAGE_DRAW_ENTRY* entry = FillDrawEntry(nodes, *owner, world, depth, variant, tint);
  if (entry == nullptr) return false;
  RegisterDrawEntry(queue, *entry);
  return true;
}
