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
  // No overlay pass exists yet: the effects are all the map shows over its frame.
  UpdateStageEffects();
  DrawStageEffects();
  CScreenBase::Draw();
}

bool IsSmallMapScene(std::int32_t sceneType) {
  return std::ranges::find(small_map_screen::kMapScenes, sceneType) !=
         std::end(small_map_screen::kMapScenes);
}
