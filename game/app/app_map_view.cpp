// The program's strategy map view.
#include "game/app/app_map_view.h"

#include <memory>
#include <optional>

#include "game/app/nested_frames.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/map_display_binding.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_object_effects_view.h"
#include "game/map/view/map_view_hooks.h"
#include "game/map/view/screen_base.h"
#include "game/map/view/small_map_screen.h"
#include "game/map/view/stage_map_view.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/core/widget_frame.h"

namespace {

// The time-running scene, when it is current.
CMainGameScene* MapViewMainGameScene() {
  CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  if (scene == nullptr || scene->GetType() != scene_type::kMainGame) return nullptr;
  return dynamic_cast<CMainGameScene*>(scene);
}

class CAppMapViewHooks final : public MapViewHooks {
 public:
  void SetSceneOverviewFlag(bool overview) override {
    if (CMainGameScene* scene = MapViewMainGameScene()) scene->SetOverviewFlag(overview);
  }
  void SetSceneMapViewMoved(bool moved) override {
    if (CMainGameScene* scene = MapViewMainGameScene()) scene->SetMapViewMoved(moved);
  }
  void SetSceneMapDrag(bool drag) override {
    if (CMainGameScene* scene = MapViewMainGameScene()) scene->SetMapDrag(drag);
  }
  const obgl::CCamera* GetStageCamera() override {
    CStageRoot* root = GetStageRoot();
    return root != nullptr ? &root->GetCamera() : nullptr;
  }
};

struct InstalledMapViewHooks {
  CAppMapViewHooks hooks;
  MapViewHooks* previous = nullptr;
};

std::unique_ptr<InstalledMapViewHooks>& MapViewHookSlot() {
  static std::unique_ptr<InstalledMapViewHooks> hooks;
  return hooks;
}

// The map's display binding and its map-object effects over the loaded stage, with the
// answers the effects ask of the program.
void CreateMapPresentationObjects() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return;
  CreateMapDisplayBinding();
  CStageMapObjectEffectsView& view = StageMapObjectEffectsView();
  view.SetGameViewZoomQuery([]() -> std::optional<std::int32_t> {
    CScreenBase* screen = GetRootScreenBase();
    if (screen == nullptr) return std::nullopt;
    return screen->OwnCamera().GetZoomLevel();
  });
  view.SetBattleZoomQuery([]() -> std::int32_t {
    const CKaisenCameraController* battle = GetFieldBattleCamera();
    return battle != nullptr ? battle->GetZoomLevel() : 0;
  });
  view.SetFrameRunner([](float seconds) { RunOneFrame(seconds * 1000.0f, 0); });
  CMapObjectEffects* effects =
      CreateMapObjectEffects(&view, &root->Effects(), &root->PlacedObjects().EffectSlots());
  root->Render().SetBaseModelEffects(effects);
}

void DestroyMapPresentationObjects() {
  if (CStageRoot* root = GetStageRoot()) root->Render().SetBaseModelEffects(nullptr);
  DestroyMapObjectEffects();
  DestroyMapDisplayBinding();
}

}  // namespace

void InstallMapViewAnswers() {
  InstallStageMapView();
  if (GetMapObjectEffects() == nullptr) CreateMapPresentationObjects();
  std::unique_ptr<InstalledMapViewHooks>& hooks = MapViewHookSlot();
  if (hooks != nullptr) return;
  hooks = std::make_unique<InstalledMapViewHooks>();
  hooks->previous = SetMapViewHooks(&hooks->hooks);
}

void RemoveMapViewAnswers() {
  if (std::unique_ptr<InstalledMapViewHooks>& hooks = MapViewHookSlot(); hooks != nullptr) {
    if (&GetMapViewHooks() == &hooks->hooks) SetMapViewHooks(hooks->previous);
    hooks.reset();
  }
  DestroyMapPresentationObjects();
  RemoveStageMapView();
}

void EnsureSceneMapScreen(CSceneManager& scenes) {
  const CGameScene* scene = scenes.GetCurrentScene();
  if (scene == nullptr || !IsSmallMapScene(scene->GetType())) return;
  const widget* root = scenes.GetUiRoot();
  // A root another part asked for is put in place first (it differs from the toolkit's).
  if (root != GetRootWidget()) return;
  if (root != nullptr && root->IsKindOf(screen_base::kTypeId)) return;
  scenes.SetRootWidget(new CSmallMapScreen());
  // The toolkit initializes a new root in the next drawn frame.
  scenes.RequestRedraw();
}
