// A scene without its screen: back to where it came from.
#include "game/scenes/screenless_scene.h"

#include "game/core/scene_types.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/startup_scene.h"
#include "lib/owinsys/system/process_log.h"

void CScreenlessScene::OnEnter() {
  CGameScene::OnEnter();
  returnQueued_ = false;
}

void CScreenlessScene::Update() {
  // The return is only queued, so updates that still come before it takes effect must not queue
  // another.
  if (returnQueued_) return;
  returnQueued_ = true;
  CSceneManager& scenes = CSceneManager::Instance();
  const std::int32_t depth = scenes.GetStackDepth();
  // Depth 3 reads index 1; a depth of 0 or 1 has nothing below, and kStartup is named instead.
  const CGameScene* below = depth >= 2 ? scenes.GetStackScene(depth - 2) : nullptr;
  const std::int32_t back = below != nullptr ? below->GetType() : scene_type::kStartup;
  CProcessLog::Instance().Printf("scene %d (%s) has no screen yet; back to scene %d\n", GetType(),
                                 what_, back);
  if (below != nullptr) {
    scenes.ReturnToPreviousScene();
    return;
  }
  scenes.ChangeScene(scene_type::kStartup);
  // CStartupScene::OnEnter leaves the step alone, so kMenu holds whether that scene is entered
  // before or after this call.
  if (CStartupScene* startup = GetStartupScene()) startup->SetStep(startup_step::kMenu);
}
