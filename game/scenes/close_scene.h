// CCloseScene: the scene a close request of the window queues (scene 0); entering it
// destroys the application's main window, which ends the main loop.
#pragma once

#include "game/scenes/game_scene.h"

class CCloseScene final : public CGameScene {
 public:
  CCloseScene();
  void OnEnter() override;
};
