// Scene 8: the field battle on the strategy map.
#include "game/month/kaisen_battle_scene.h"

#include "game/month/main_game_callees.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/scene_screen_seams.h"

void CKaisenBattleScene::OnEnter() {
  CGameScene::OnEnter();
  leaveQueued_ = false;
}

void CKaisenBattleScene::OnActivate() {
  CGameScene::OnActivate();
  if (IsUiRootOfKind(scene_screen::kKaisenScreenType)) return;
  if (widget* screen = GetSceneScreenSeams().CreateKaisenScreen())
    CSceneManager::Instance().SetRootWidget(screen);
}

void CKaisenBattleScene::OnLeave() {
  // The scene leaves by itself once the battle is over or the month has ended; any other
  // leave takes the game with it.
  IMainGameCallees& callees = GetMainGameCallees();
  if (!leaveQueued_ && callees.KaisenState() != 0) callees.AbandonKaisenScene();
  CGameScene::OnLeave();
}

void CKaisenBattleScene::Update() {
  IMainGameCallees& callees = GetMainGameCallees();
  CMainGameScene* month = GetMainGameScene();
  const bool goesOn =
      !leaveQueued_ && month != nullptr && !month->IsMonthOver() && callees.KaisenState() != 0;
  if (!goesOn) {
    callees.SetRefreshSuspended(false);
  } else {
    month->RunTimeFrame(false);
  }
  if (leaveQueued_) return;
  if (month == nullptr || month->IsMonthOver() || callees.KaisenState() == 0) {
    leaveQueued_ = true;
    EndScene();
  }
}
