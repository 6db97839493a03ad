// Scene 23.
#include "game/scenes/play_record_scene.h"

#include "game/core/scene_types.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/scene_screen_seams.h"

// Runs a blocking dialog in a loop and keeps its last result as the state. A closed result ends
// the scene on the next pass of the same loop.
CPlayRecordScene::CPlayRecordScene() : CGameScene(scene_type::kPlayRecord) {}

void CPlayRecordScene::OnEnter() {
  CGameScene::OnEnter();
  state_ = 0;
}

void CPlayRecordScene::OnActivate() { EnsureStartupScreenRoot(); }

void CPlayRecordScene::Update() {
  for (;;) {
    if (state_ == scene_screen::kPlayRecordClosed) {
      EndScene();
      return;
    }
    state_ = GetSceneScreenSeams().RunPlayRecordDialog();
    // Tested before the result, so a dialog that keeps answering "again" cannot hold the loop
    // while the program closes.
    if (IsProgramClosing()) return;
    if (state_ != scene_screen::kPlayRecordAgain && state_ != scene_screen::kPlayRecordClosed)
      return;
  }
}

void CPlayRecordScene::OnLeave() {
  CGameScene::OnLeave();
  state_ = 0;
}
