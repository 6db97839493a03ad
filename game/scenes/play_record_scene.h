// CPlayRecordScene, scene 23: the play-record list reached from the start menu. Its update
// runs the play-record dialog modally and acts on the result within the frame: 0 shows the
// dialog again at once, 1 ends the scene; any other result ends the frame and the dialog
// comes back at the next one. The state returns to 0 on every push and pop.
#pragma once

#include <cstdint>

#include "game/scenes/game_scene.h"

class CPlayRecordScene final : public CGameScene {
 public:
  CPlayRecordScene();

  void OnEnter() override;
  // Makes the start-up screen the root unless it is one already.
  void OnActivate() override;
  void Update() override;
  void OnLeave() override;

  // 0 before the dialog, else the dialog's last result.
  std::int32_t GetState() const { return state_; }

 private:
  std::int32_t state_ = 0;
};
