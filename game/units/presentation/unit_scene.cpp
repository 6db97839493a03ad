// The stage's calls into the field-battle scene.
#include "game/units/presentation/unit_scene.h"

#include "game/battle/kaisen_scene.h"
#include "game/battle/view/battle_view.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/units/presentation/resources/battle_resources.h"

bool BringUpUnitScene() { return CKaisenScene::Get().Initialize() != 0; }

void TakeDownUnitScene() {
  CKaisenScene& scene = CKaisenScene::Get();
  scene.ReleaseBattle();
  scene.Shutdown();
}

void AdvanceUnitScene(float seconds) { CKaisenScene::Get().Advance(seconds, nullptr, 0); }

void RenderUnitScene(const obgl::S_CAMERA& camera, obgl::CScene* scene) {
  CKaisenScene& kaisen = CKaisenScene::Get();
  // This test comes before any reset, so a frame without an owning manager leaves the overlay
  // geometry and the instance tables as they were.
  if (kaisen.ActiveManager() == nullptr) return;
  if (CMapOverlaySet* set = GetMapOverlaySet()) set->ResetGeometry(false);
  CBattleResources& resources = GetBattleResources();
  resources.BeginFrame();
  kaisen.PrepareFrame(camera);
  kaisen.Render();
  resources.DrawInstances(scene);
  kaisen.UpdateOverlays();
}

void CollectBattleFigureBoxes(std::uint32_t casters, std::vector<Matrix44>& boxes) {
  KaisenInstanceBatch batch;
  CKaisenScene::Get().CollectInstances(batch, casters);
  // Reserving the full capacity spares a vector that is reused from frame to frame a reallocation
  // when the count grows. assign then replaces the old content with the first batch.count
  // matrices, so a count of 0 leaves the vector empty.
  boxes.reserve(kKaisenInstanceCapacity);
  boxes.assign(batch.matrices.begin(), batch.matrices.begin() + batch.count);
}
