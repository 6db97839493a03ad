// CBootScene: the first scene the application queues once it has started; on its first
// update it changes to the start-up scene (title sequence and start menu).
#pragma once

#include "game/game_scene.h"

class CBootScene final : public CGameScene {
 public:
  CBootScene();
  void Update() override;
};
