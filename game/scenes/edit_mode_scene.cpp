// Scene 13.
#include "game/scenes/edit_mode_scene.h"

#include "game/core/scene_types.h"
#include "game/save/edit_bushou_store.h"
#include "game/scenes/scene_manager.h"
#include "game/world/sim_presentation.h"
#include "platform/os/thread.h"

namespace {

using startup_flow::EditorCode;

// Runs the editor as a state loop: each dialog's answer or a fixed rule picks the next code, until
// the leave code hands the store's save to a worker thread. Later updates only poll that worker,
// so no dialog edits the store while it is being written. When the worker is done, its result is
// taken, the active store pointer is cleared and the scene below returns.
constexpr const char* kStoreNotSaved =
    "The registered officers could not be saved. Your changes stay until the game ends.";

// The codes the menu may name; anything else leaves.
constexpr bool IsEditorCode(std::int32_t code) {
  return code >= std::int32_t(EditorCode::kMenu) && code <= std::int32_t(EditorCode::kLeave);
}

}  // namespace

CEditModeScene::CEditModeScene()
    : CGameScene(scene_type::kEditMode), store_(&CEditBushouStore::Instance()) {}

CEditModeScene::~CEditModeScene() {
  // The save job holds a raw pointer to the store, so the thread is joined before the store stops
  // being active.
  saver_.Join();
  if (g_activeEditBushouStore == store_) g_activeEditBushouStore = nullptr;
}

void CEditModeScene::OnEnter() {
  CGameScene::OnEnter();
  store_->Load();
  g_activeEditBushouStore = store_;
  code_ = EditorCode::kMenu;
}

void CEditModeScene::Update() {
  if (saver_.IsRunning()) {
    if (saver_.IsDone()) FinishSave();
    return;
  }
  RunDialogs();
}

void CEditModeScene::RunDialogs() {
  IStartupFlowSeams& flow = GetStartupFlowSeams();
  for (;;) {
    // A closing program opens no dialog again: the editor saves its store and leaves.
    if (IsProgramClosing()) code_ = EditorCode::kLeave;
    switch (code_) {
      case EditorCode::kMenu: {
        const std::int32_t next = flow.RunEditorDialog(EditorCode::kMenu);
        // With the header's codes 1 to 8, an answer of 3 opens the delete dialog next, while 9
        // falls outside the range and becomes kLeave, which still saves.
        code_ = IsEditorCode(next) ? EditorCode(next) : EditorCode::kLeave;
        break;
      }
      case EditorCode::kFileIo:
        while (flow.RunEditorDialog(EditorCode::kFileIo) != 0 && !IsProgramClosing()) {}
        code_ = EditorCode::kMenu;
        break;
      case EditorCode::kBackToMenu:
        code_ = EditorCode::kMenu;
        break;
      case EditorCode::kLeave: {
        CEditBushouStore* store = store_;
        // The job captures a copy of the store pointer, not the scene. When Start returns false
        // the save is finished in this same update, since Update polls only a running worker.
        if (!saver_.Start([store] { return store->Save(); }, plat::os::THREAD_PRIORITY_NORMAL))
          FinishSave();
        return;
      }
      default:
        flow.RunEditorDialog(code_);
        code_ = EditorCode::kMenu;
        break;
    }
  }
}

void CEditModeScene::FinishSave() {
  // The edits stay in the store when its file could not be written.
  if (!saver_.Join()) GetSimPresentation().ShowMessage(kStoreNotSaved);
  g_activeEditBushouStore = nullptr;
  code_ = EditorCode::kMenu;
  CSceneManager::Instance().ReturnToPreviousScene();
}

void CEditModeScene::OnLeave() {
  saver_.Join();
  if (g_activeEditBushouStore == store_) g_activeEditBushouStore = nullptr;
  CGameScene::OnLeave();
}
