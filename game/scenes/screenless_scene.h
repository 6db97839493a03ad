// CScreenlessScene: a scene of the table whose screen has no code yet (the historical-data
// menu, the officer directory, the in-game settings, the data-save scene). Its first update
// writes one line in the log and returns to the scene it came from (the start menu when it
// was entered with nothing below it), so that no entry leaves an empty window with no way back.
#pragma once

#include <cstdint>

#include "game/scenes/game_scene.h"

class CScreenlessScene final : public CGameScene {
 public:
  // `what` names the scene in the log line ("the officer directory").
  CScreenlessScene(std::int32_t type, const char* what) : CGameScene(type), what_(what) {}

  void OnEnter() override;
  void Update() override;

 private:
  const char* what_;
  bool returnQueued_ = false;
};
