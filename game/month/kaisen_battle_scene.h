// Scene 8: a field battle on the strategy map. The real-time month pushes it when the
// field-battle mode leaves state 0. Game time goes on through the month's step driver
// (at the battle's FrameMin, which the driver picks while a field battle runs); the scene
// leaves through the end-scene request, which it queues itself when the field-battle mode
// is back at state 0 or the month ended meanwhile. On activation it makes the field-battle
// screen its root (none headless: the scene then runs without one).
#pragma once

#include "game/core/scene_types.h"
#include "game/scenes/game_scene.h"

class CKaisenBattleScene final : public CGameScene {
 public:
  CKaisenBattleScene() : CGameScene(scene_type::kFieldBattle) {}

  void OnEnter() override;
  void OnActivate() override;
  void Update() override;
  // Left by a scene change while its battle runs (the game goes): the battle is abandoned.
  void OnLeave() override;

 private:
  bool leaveQueued_ = false;
};
