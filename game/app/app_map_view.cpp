// The program's strategy map view.
#include "game/app/app_map_view.h"

#include <memory>

#include "game/map/stage/stage_root.h"
#include "game/map/view/map_view_hooks.h"
#include "game/map/view/small_map_screen.h"
#include "game/map/view/stage_map_view.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"

namespace {

// The time-running scene, when it is current.
CMainGameScene* CurrentMainGameScene() {
  CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  if (scene == nullptr || scene->GetType() != scene_type::kMainGame) return nullptr;
  return dynamic_cast<CMainGameScene*>(scene);
}

class CAppMapViewHooks final : public MapViewHooks {
 public:
  void SetSceneOverviewFlag(bool overview) override {
    if (CMainGameScene* scene = CurrentMainGameScene()) scene->SetOverviewFlag(overview);
  }
  void SetSceneMapViewMoved(bool moved) override {
    if (CMainGameScene* scene = CurrentMainGameScene()) scene->SetMapViewMoved(moved);
  }
  void SetSceneMapDrag(bool drag) override {
    if (CMainGameScene* scene = CurrentMainGameScene()) scene->SetMapDrag(drag);
  }
  const obgl::CCamera* GetStageCamera() override {
    CStageRoot* root = GetStageRoot();
    return root != nullptr ? &root->GetCamera() : nullptr;
  }
};

struct InstalledHooks {
  CAppMapViewHooks hooks;
  MapViewHooks* previous = nullptr;
};

std::unique_ptr<InstalledHooks>& Hooks() {
  static std::unique_ptr<InstalledHooks> hooks;
  return hooks;
}

}  // namespace

void InstallMapViewAnswers() {
  InstallStageMapView();
  std::unique_ptr<InstalledHooks>& hooks = Hooks();
  if (hooks != nullptr) return;
  hooks = std::make_unique<InstalledHooks>();
  hooks->previous = SetMapViewHooks(&hooks->hooks);
}

void RemoveMapViewAnswers() {
  if (std::unique_ptr<InstalledHooks>& hooks = Hooks(); hooks != nullptr) {
    if (&GetMapViewHooks() == &hooks->hooks) SetMapViewHooks(hooks->previous);
    hooks.reset();
  }
  RemoveStageMapView();
}

void EnsureSceneMapScreen(CSceneManager& scenes) {
  const CGameScene* scene = scenes.GetCurrentScene();
  if (scene == nullptr || !IsSmallMapScene(scene->GetType())) return;
  const widget* root = scenes.GetUiRoot();
  if (root != nullptr && root->IsKindOf(screen_base::kTypeId)) return;
  scenes.SetRootWidget(new CSmallMapScreen());
}
