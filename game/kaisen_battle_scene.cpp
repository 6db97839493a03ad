// Scene 8: the field battle on the strategy map.
#include "game/kaisen_battle_scene.h"

#include "game/main_game_callees.h"
#include "game/main_game_scene.h"
#include "game/scene_requests.h"

// Runs the month's time frames while a field battle is on, and ends the scene once per entry when
// the battle or the month is over or no month scene exists.
void CKaisenBattleScene::OnEnter() {
  CGameScene::OnEnter();
  leaveQueued_ = false;
}

void CKaisenBattleScene::Update() {
  if (leaveQueued_) return;
  CMainGameScene* month = GetMainGameScene();
  if (month != nullptr && !month->IsMonthOver() && GetMainGameCallees().KaisenState() != 0)
    month->RunTimeFrame(false);
  // Tested again, since the time frame just run may have ended either one.
  if (month == nullptr || month->IsMonthOver() || GetMainGameCallees().KaisenState() == 0) {
    leaveQueued_ = true;
    EndScene();
  }
}
