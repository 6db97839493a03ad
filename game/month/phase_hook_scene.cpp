// The phase scenes' hook loop.
#include "game/month/phase_hook_scene.h"

#include <algorithm>

#include "game/scenes/scene_manager.h"

// Walks the rows with an index kept between updates, so finished hooks are not run again in the
// same entry.
void CPhaseHookScene::OnEnter() {
  CGameScene::OnEnter();
  ++entries_;
  row_ = 0;
  over_ = false;
}

void CPhaseHookScene::Update() {
  if (over_) return;
  while (row_ < int32_t(rows_.size())) {
    PhaseHook& hook = rows_[size_t(row_)];
    if (hook && !hook()) return;
    ++row_;
  }
  over_ = true;
  CSceneManager::Instance().PopScene();
}

void CPhaseHookScene::EndPhase() {
  if (over_ || rows_.empty()) return;
  // With 5 rows, row 1 jumps to 4; max prevents moving back.
  row_ = std::max(row_, int32_t(rows_.size()) - 1);
}
