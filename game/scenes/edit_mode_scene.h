// CEditModeScene (EditModeScene::Run), scene 13: the editor of registered officers, pushed by
// the start menu. On entry it loads the edit-data store and makes it the active store; its
// update runs the editor's dialogs by code (1 the menu, which names the next code; 2 create
// or change; 3 delete; 4 active or standby; 5 export or import, again while it answers true;
// 6 the previous title's import; 7 back to the menu; 8 leave). Leaving starts the store's save
// on a worker thread; the scene stays until the save has ended, then the active store is
// cleared and the start menu comes back. A save that fails is told once and the edits stay in
// memory. Leaving the scene otherwise (a close request) joins the save first.
#pragma once

#include <cstdint>

#include "game/scenes/game_scene.h"
#include "game/scenes/scene_worker.h"
#include "game/scenes/startup_flow_seams.h"

class CEditBushouStore;

class CEditModeScene final : public CGameScene {
 public:
  CEditModeScene();
  ~CEditModeScene() override;

  void OnEnter() override;
  void Update() override;
  void OnLeave() override;

  // The store the scene edits (the program's by default).
  void SetStore(CEditBushouStore* store) { store_ = store; }
  bool IsSaving() const { return saver_.IsRunning(); }
  startup_flow::EditorCode GetCode() const { return code_; }

 private:
  void RunDialogs();
  void FinishSave();

  CEditBushouStore* store_;
  startup_flow::EditorCode code_ = startup_flow::EditorCode::kMenu;
  CSceneWorker saver_;
};
