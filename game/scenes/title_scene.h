// CTitleScene, scene 1: the first scene the application queues once it has started. A first
// boot (the first-boot flag clear) goes to the first-boot settings, which come back here.
// Otherwise it runs the opening: a 0.75 s fade, waited for over the next updates (so that the
// frame loop and a close go on meanwhile), the opening movie (skippable once it has been seen),
// the title music and the fade back in; then the title dialog runs modally. The dialog's
// replay stops the music and runs the opening again; anything else changes to the start-up
// scene at its step 0.
#pragma once

#include "game/scenes/game_scene.h"

class CTitleScene final : public CGameScene {
 public:
  CTitleScene();
  void OnEnter() override;
  void Update() override;

 private:
  enum class Step { kOpening, kFading, kTitle };
  void PlayOpening();

  Step step_ = Step::kOpening;
};

// CFirstBootScene, scene 22: the settings of the first start, run modally on its first
// update; then option 41 (the first-boot flag) is set and the title comes back.
class CFirstBootScene final : public CGameScene {
 public:
  CFirstBootScene();
  void Update() override;
};

// The current scene when its type is 22 or 25, else null.
CGameScene* GetSceneOfType22();
CGameScene* GetSceneOfType25();
// Cancels the start-up screen the scene shows, when it shows one.
void CancelCurrentStartupScreen(CGameScene* scene);
