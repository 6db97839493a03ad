// The plain map screen.
#include "game/map/view/small_map_screen.h"

#include <algorithm>

bool CSmallMapScreen::IsKindOf(int32_t id) const {
  return id == small_map_screen::kTypeId || CScreenBase::IsKindOf(id);
}

void CSmallMapScreen::Finalize() {
  SaveCameraState();
  CScreenBase::Finalize();
}

void CSmallMapScreen::Draw() {
  // The plain map shows the stage's effects over its frame; the overlays are the game view's.
  UpdateStageEffects();
  DrawStageEffects();
  CScreenBase::Draw();
}

bool IsSmallMapScene(std::int32_t sceneType) {
  return std::ranges::find(small_map_screen::kMapScenes, sceneType) !=
         std::end(small_map_screen::kMapScenes);
}
